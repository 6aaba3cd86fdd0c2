#pragma once
// "FTP server settings": host, user and password (masked), "Test connected" and OK / "Exit".
#include <QDialog>

#include "tool/gui/offline_setup.h"

class QLineEdit;
class QPushButton;

namespace till::prog {

class TFtpSession;
class TFtpStatusBar;

class TfmFtpSettings : public QDialog {
  Q_OBJECT

 public:
  explicit TfmFtpSettings(QWidget* parent = nullptr);
  // Shows the values and runs the dialog; true on OK (values updated then).
  bool Edit(TFtpAccess& access);
  void Show(const TFtpAccess& access);
  TFtpAccess Taken() const;
  // "Test connected": connects with the values entered, says "Connected", disconnects again.
  void TestConnected();

  QLineEdit* eHost = nullptr;
  QLineEdit* eUser = nullptr;
  QLineEdit* ePassword = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnTest = nullptr;
  QPushButton* btnExit = nullptr;
  TFtpStatusBar* StatusBar = nullptr;

 public slots:
  void reject() override;

 private:
  TFtpSession* session_ = nullptr;
};

}  // namespace till::prog
