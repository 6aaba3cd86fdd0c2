#pragma once
// TfmAccess: the administrator password (with its verification) and the SET passwords. A SET
// password takes effect when applied; the administrator password when the caller accepts the
// dialog's OK.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace till::hub {
class TAccessSetup;
}

namespace till::hub::gui {

class TfmAccess : public QDialog {
  Q_OBJECT

 public:
  TfmAccess(TAccessSetup& setup, QWidget* parent = nullptr);

  // Shows the dialog modally; true on OK, when eNewPW holds the new password.
  bool Run();

  QLineEdit* eNewPW = nullptr;
  QLineEdit* eVerify = nullptr;
  QLineEdit* eSetPW = nullptr;
  QComboBox* cbSetNo = nullptr;
  QPushButton* BitBtnSetPWOK = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 public slots:
  void accept() override;
  void ApplySetPassword();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TAccessSetup& setup_;
};

}  // namespace till::hub::gui
