#pragma once
// The display text dialog: at most 16 characters for the ECR's display and "Sound signal
// after print".
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace till::prog {

class TfmDisplayText : public QDialog {
  Q_OBJECT

 public:
  explicit TfmDisplayText(QWidget* parent = nullptr);

  QLineEdit* eText = nullptr;
  QCheckBox* cbSound = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};

}  // namespace till::prog
