/*
 * Lets the user pick an ECR model from ModelList, mapping 1-based model indices onto 0-based list
 * rows. Execute calls Prepare to remember and select the current model, runs the dialog, and
 * reports the chosen row + 1 only when Confirm accepted. Confirm rejects a repeat of the current
 * model and otherwise accepts only on a Yes to the Question text.
 */
#include "tool/gui/choose_ecr_model_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_box.h"
#include "tool/gui/tillprog_translation.h"
#include "tool/shell/ecr_model.h"

namespace till::prog {

TfmChooseEcrModel::TfmChooseEcrModel(QWidget* parent) : QDialog(parent) {
  setWindowTitle(TrText("Choose Ecr Model"));
  lbModels = new QListWidget(this);
  for (const auto& model : ModelList())
    lbModels->addItem(QString::fromUtf8(model.Name.data(), qsizetype(model.Name.size())));
  connect(lbModels, &QListWidget::itemDoubleClicked, this, [this] { Confirm(); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // In the interface language; the access keys come when the dialog shows.
  buttons->button(QDialogButtonBox::Ok)->setText(TrText("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(TrText("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &TfmChooseEcrModel::Confirm);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbModels);
  layout->addWidget(buttons);
  resize(260, 380);
}

void TfmChooseEcrModel::Prepare(int index) {
  // Out-of-range indices fall back to model 1, e.g. both 0 and kModelCount + 1 select the first
  // row.
  current_ = (index >= 1 && index <= kModelCount) ? index : 1;
  lbModels->setCurrentRow(current_ - 1);
}

int TfmChooseEcrModel::Chosen() const { return lbModels->currentRow() + 1; }

void TfmChooseEcrModel::Confirm() {
  // Chosen() is 0 when no row is current; that and the current model both close as Cancel, so
  // Execute leaves the caller's index unchanged.
  if (Chosen() < 1 || Chosen() == current_) {
    reject();
    return;
  }
  const auto answer = ShowMessageBox(Question(Chosen()), mkQuestion, MessageButtons::YesNo);
  if (answer == MessageResult::Yes)
    accept();
  else
    reject();
}

bool TfmChooseEcrModel::Execute(int& index) {
  Prepare(index);
  if (exec() != QDialog::Accepted) return false;
  index = Chosen();
  return true;
}

}  // namespace till::prog
