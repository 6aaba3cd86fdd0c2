#pragma once
// The status line of the FTP dialogs: the client's status text, the transfer's progress and a
// Cancel button that is enabled while a job runs.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace till::prog {

class TFtpSession;

class TFtpStatusBar : public QWidget {
  Q_OBJECT

 public:
  explicit TFtpStatusBar(QWidget* parent = nullptr);
  void Attach(TFtpSession& session);

  QLabel* lblStatus = nullptr;
  QProgressBar* pbProgress = nullptr;
  QPushButton* btnCancel = nullptr;
};

}  // namespace till::prog
