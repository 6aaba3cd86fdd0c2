/*
 * Builds an access dialog whose two groups work apart. The SET group hands its password and the
 * chosen set's index to setup_.ApplySetPassword at once, by its button or by Enter. The server
 * group is only checked, through setup_.CheckOk, when OK is pressed. The new administrator
 * password is not stored here: after Run returns true the caller reads eNewPW. Each showing starts
 * with both administrator fields empty.
 */
#include "server/gui/access_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "server/shell/access_setup.h"

namespace till::hub::gui {
namespace {

// A masked line edit with the given object name, holding at most maxLength characters.
QLineEdit* PasswordEdit(QWidget* parent, const char* name, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

TfmAccess::TfmAccess(TAccessSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup) {
  setObjectName(QStringLiteral("TfmAccess"));
  setWindowTitle(QString::fromStdString(ApplicationTitle()));
  auto* layout = new QVBoxLayout(this);

  auto* server = new QGroupBox(tr("Access setup"), this);
  auto* serverForm = new QFormLayout(server);
  eNewPW = PasswordEdit(this, "eNewPW", kServerPasswordEditLength);
  eVerify = PasswordEdit(this, "eVerify", kServerPasswordEditLength);
  serverForm->addRow(tr("Server Password:"), eNewPW);
  serverForm->addRow(tr("Verification:"), eVerify);
  layout->addWidget(server);

  auto* sets = new QGroupBox(this);
  auto* setsForm = new QFormLayout(sets);
  eSetPW = PasswordEdit(this, "eSetPW", kSetPasswordEditLength);
  cbSetNo = new QComboBox(this);
  cbSetNo->setObjectName(QStringLiteral("cbSetNo"));
  // The row index is what ApplySetPassword passes on as the set, so the rows keep the order
  // SetNoItems gives.
  for (const std::string& item : TAccessSetup::SetNoItems()) {
    cbSetNo->addItem(QString::fromStdString(item));
  }
  cbSetNo->setCurrentIndex(0);
  BitBtnSetPWOK = new QPushButton(tr("Apply SET password"), this);
  setsForm->addRow(tr("SET Password:"), eSetPW);
  setsForm->addRow(tr("SET No:"), cbSetNo);
  setsForm->addRow(BitBtnSetPWOK);
  layout->addWidget(sets);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BitBtnOK = new QPushButton(tr("OK"), this);
  BitBtnCancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  layout->addLayout(buttons);

  // Enter walks from the password to its verification and on to OK; it presses OK only when
  // OK has the focus, so no button is the dialog's default.
  for (QPushButton* b : {BitBtnSetPWOK, BitBtnOK, BitBtnCancel}) b->setDefault(false);
  connect(eNewPW, &QLineEdit::returnPressed, eVerify, [this] { eVerify->setFocus(); });
  connect(eVerify, &QLineEdit::returnPressed, BitBtnOK, [this] { BitBtnOK->setFocus(); });
  connect(eSetPW, &QLineEdit::returnPressed, this, &TfmAccess::ApplySetPassword);
  connect(BitBtnSetPWOK, &QPushButton::clicked, this, &TfmAccess::ApplySetPassword);
  // A password typed for one set is cleared when another set is picked, so it cannot be applied to
  // the wrong set.
  connect(cbSetNo, &QComboBox::currentIndexChanged, eSetPW, [this] { eSetPW->clear(); });
  connect(BitBtnOK, &QPushButton::clicked, this, &TfmAccess::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &TfmAccess::reject);
}

bool TfmAccess::Run() { return exec() == QDialog::Accepted; }

void TfmAccess::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Cleared on every showing, so a reused dialog never shows an earlier entry.
  eNewPW->clear();
  eVerify->clear();
  eNewPW->setFocus();
}

void TfmAccess::ApplySetPassword() {
  // On success nothing is shown and the text stays. On an error the message box appears and focus
  // returns to eSetPW for another try.
  if (const auto error = setup_.ApplySetPassword(cbSetNo->currentIndex(), eSetPW->text().toStdString())) {
    ShowMessageBox(*error, mkError);
    eSetPW->setFocus();
  }
}

void TfmAccess::accept() {
  // CheckOk's error is an English source text, translated here in this dialog's context. While it
  // fails, the dialog stays open with focus on eNewPW.
  if (const auto error = setup_.CheckOk(eNewPW->text().toStdString(), eVerify->text().toStdString())) {
    ShowMessageBox(tr(error->c_str()).toStdString(), mkError);
    eNewPW->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace till::hub::gui
