/*
 * Shows a command file's entries in a single-selection list, with a red name label and move
 * buttons, and reports selection changes as row numbers. ShowEntries rebuilds everything from the
 * caller's data, and SelectedRow reads back the row the user has actually selected.
 */
#include "tool/gui/cmd_file_frame.h"
#include "tool/gui/tillprog_translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace till::prog {

TfrmCMDFile::TfrmCMDFile(QWidget* parent) : QWidget(parent) {
  lblCaption = new QLabel(TrText("Contents of the command file"), this);
  lbContents = new QListWidget(this);
  lbContents->setSelectionMode(QAbstractItemView::SingleSelection);
  lblName = new QLabel(this);
  lblName->setStyleSheet("color: red");
  btnMoveUp = new QPushButton(TrText("Move Up"), this);
  btnMoveDown = new QPushButton(TrText("Move Down"), this);
  connect(lbContents, &QListWidget::currentRowChanged, this,
          [this] { emit SelectionChanged(SelectedRow()); });
  auto* moves = new QHBoxLayout;
  moves->addWidget(btnMoveUp);
  moves->addWidget(btnMoveDown);
  moves->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lblCaption);
  layout->addWidget(lbContents, 1);
  layout->addWidget(lblName);
  layout->addLayout(moves);
}

void TfrmCMDFile::ShowEntries(const std::vector<TFilePath>& entries, int selected,
                              const std::string& nameLabel) {
  // currentRowChanged is blocked while the list is refilled, so rebuilding does not echo
  // SelectionChanged back into the owner's state.
  const QSignalBlocker quiet(lbContents);
  lbContents->clear();
  for (const auto& e : entries) lbContents->addItem(TrText(e.Caption));
  lbContents->setCurrentRow(selected);
  if (selected < 0) lbContents->clearSelection();
  lblName->setText(QString::fromStdString(nameLabel));
}

int TfrmCMDFile::SelectedRow() const {
  const int row = lbContents->currentRow();
  // A current row that is not selected, as after clearSelection for -1, counts as none, so the
  // owner gets -1 in both cases.
  return row >= 0 && lbContents->item(row)->isSelected() ? row : -1;
}

}  // namespace till::prog
