/*
 * Builds the administrator password prompt and keeps it open until TAdminPrompt::CheckGiven
 * accepts the entered text or the user cancels. The edit is emptied and focused each time the
 * dialog is shown and after every rejected try, so no earlier entry stays in it.
 */
#include "server/gui/password_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "server/shell/admin_prompt.h"

namespace till::hub::gui {

TfmPassword::TfmPassword(std::string expected, int codeTable, QWidget* parent)
    : QDialog(parent), expected_(std::move(expected)), codeTable_(codeTable) {
  setWindowTitle(QString::fromStdString(ApplicationTitle()));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Enter administrator password:"), this));
  ePassword = new QLineEdit(this);
  ePassword->setObjectName(QStringLiteral("ePassword"));
  ePassword->setEchoMode(QLineEdit::Password);
  layout->addWidget(ePassword);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(tr("OK"), this);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TfmPassword::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TfmPassword::reject);
}

// Clearing after the base showEvent means a dialog that is shown again starts empty instead of
// holding the last attempt.
void TfmPassword::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ePassword->clear();
  ePassword->setFocus();
}

void TfmPassword::accept() {
  // CheckGiven returns an error text only on a mismatch. That text goes through tr, so it must be
  // a translation key. Only when no error comes back does the dialog close as accepted.
  const auto error = TAdminPrompt::CheckGiven(expected_, ePassword->text().toStdString(), codeTable_);
  if (error) {
    ShowMessageBox(tr(error->c_str()).toStdString(), mkError);
    ePassword->clear();
    ePassword->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace till::hub::gui
