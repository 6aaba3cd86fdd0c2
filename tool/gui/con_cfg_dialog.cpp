/*
 * Edits the connection's address, port text and password. Edit runs Show, the modal loop and Taken
 * in that order. Show fills the boxes and clears the edit flag, the password box's textEdited sets
 * it, and Taken copies the password only when the flag is set, so the mask Show writes is not
 * returned as the password.
 */
#include "tool/gui/con_cfg_dialog.h"
#include "tool/gui/tillprog_translation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till::prog {

TfmConCfg::TfmConCfg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(TrText("Configure Connection"));
  eAddress = new QLineEdit(this);
  ePort = new QLineEdit(this);
  ePassword = new QLineEdit(this);
  ePassword->setEchoMode(QLineEdit::Password);
  // textEdited fires on user edits and not on setText, so the mask that Show writes does not set
  // this flag.
  connect(ePassword, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
  auto* form = new QFormLayout;
  form->addRow(TrText("Server IP Address:"), eAddress);
  form->addRow(TrText("Server IP Port:"), ePort);
  form->addRow(TrText("Password:"), ePassword);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // In the interface language; the access keys come when the dialog shows.
  buttons->button(QDialogButtonBox::Ok)->setText(TrText("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(TrText("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

void TfmConCfg::Show(const TConCfgValues& values) {
  eAddress->setText(QString::fromStdString(values.Address));
  ePort->setText(QString::fromStdString(values.PortText));
  ePassword->setText(values.Password.empty() ? QString() : QString("********"));
  passwordEdited_ = false;
}

TConCfgValues TfmConCfg::Taken(const TConCfgValues& before) const {
  TConCfgValues after = before;
  after.Address = eAddress->text().toStdString();
  after.PortText = ePort->text().toStdString();
  // Copying from before keeps the old password when the box was not touched, and keeps any field
  // this dialog does not show.
  after.PasswordEdited = passwordEdited_;
  if (passwordEdited_) after.Password = ePassword->text().toStdString();
  return after;
}

bool TfmConCfg::Edit(TConCfgValues& values) {
  Show(values);
  if (exec() != QDialog::Accepted) return false;
  values = Taken(values);
  return true;
}

}  // namespace till::prog
