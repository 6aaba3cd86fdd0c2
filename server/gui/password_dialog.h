#pragma once
// TfmPassword: the administrator password prompt. It stays open until the right password or
// Cancel; a wrong one shows "Incorrect Password" and empties the edit.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace till::gui {

class TfmPassword : public QDialog {
  Q_OBJECT

 public:
  TfmPassword(const QString& expected, QWidget* parent = nullptr);

  QLineEdit* ePassword = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QString expected_;
};

}  // namespace till::gui
