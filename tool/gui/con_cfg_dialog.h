#pragma once
// "Configure Connection": the server's address, port and password. A set password shows as
// "********"; only typing into the box replaces it, so the mask never becomes the password.
#include <QDialog>
#include <string>

class QLineEdit;

namespace till::prog {

struct TConCfgValues {
  std::string Address;
  std::string PortText;
  std::string Password;
  bool PasswordEdited = false;
};

class TfmConCfg : public QDialog {
  Q_OBJECT

 public:
  explicit TfmConCfg(QWidget* parent = nullptr);
  // Shows the values and runs the dialog; true when OK was pressed (values updated then).
  bool Edit(TConCfgValues& values);
  // Fills the boxes as Edit does, for a caller that runs the dialog itself.
  void Show(const TConCfgValues& values);
  TConCfgValues Taken(const TConCfgValues& before) const;

  QLineEdit* eAddress = nullptr;
  QLineEdit* ePort = nullptr;
  QLineEdit* ePassword = nullptr;

 private:
  bool passwordEdited_ = false;
};

}  // namespace till::prog
