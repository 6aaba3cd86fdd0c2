/*
 * Builds the display text dialog: a line edit limited to 16 characters, a sound check box, and OK
 * and Cancel buttons wired to accept and reject. The widgets are public, so the caller fills and
 * reads eText and cbSound around exec(); the dialog keeps no state of its own.
 */
#include "tool/gui/display_text_dialog.h"
#include "tool/gui/tillprog_translation.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till::prog {

TfmDisplayText::TfmDisplayText(QWidget* parent) : QDialog(parent) {
  setWindowTitle(TrText("Display text"));
  eText = new QLineEdit(this);
  eText->setMaxLength(16);
  cbSound = new QCheckBox(TrText("Sound signal after print"), this);
  btnOk = new QPushButton(TrText("OK"), this);
  btnCancel = new QPushButton(TrText("Cancel"), this);
  // As the default button, OK accepts when Enter is pressed in the text field.
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(TrText("Text:"), eText);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(cbSound);
  layout->addLayout(buttons);
}

}  // namespace till::prog
