#pragma once
// TfmPassword: the administrator password prompt. It stays open until the right password or
// Cancel; a wrong one shows "Incorrect Password" and empties the edit.
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace till::hub::gui {

class TfmPassword : public QDialog {
  Q_OBJECT

 public:
  // expected: the stored password, in the PC code page of codeTable (as clients send it).
  TfmPassword(std::string expected, int codeTable, QWidget* parent = nullptr);

  QLineEdit* ePassword = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string expected_;
  int codeTable_;
};

}  // namespace till::hub::gui
