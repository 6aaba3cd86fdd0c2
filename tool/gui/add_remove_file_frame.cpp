/*
 * Shows a list of file names beside Add and Remove buttons, and turns clicks and the list's Insert
 * and Delete keys into signals. ShowFiles refills the list from the caller's vector, so the owner
 * keeps the files; this widget only reports that Add was asked for or which row should go.
 */
#include "tool/gui/add_remove_file_frame.h"
#include "tool/gui/tillprog_translation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace till::prog {

TfrmAddRemoveFile::TfrmAddRemoveFile(QWidget* parent) : QWidget(parent) {
  lbFiles = new QListWidget(this);
  lbFiles->installEventFilter(this);
  btnAdd = new QPushButton(TrText("Add..."), this);
  btnRemove = new QPushButton(TrText("Remove"), this);
  connect(btnAdd, &QPushButton::clicked, this, [this] { emit AddClicked(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] {
    // No signal is sent when no row is current (-1), so the owner never receives a negative row.
    if (SelectedRow() >= 0) emit RemoveClicked(SelectedRow());
  });
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnRemove);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lbFiles, 1);
  layout->addLayout(buttons);
  btnRemove->setEnabled(false);
}

void TfrmAddRemoveFile::ShowFiles(const std::vector<TFiles>& files) {
  lbFiles->clear();
  for (const auto& f : files) {
    auto* item = new QListWidgetItem(QString::fromStdString(f.FileName), lbFiles);
    item->setToolTip(QString::fromStdString(f.FilePath));
  }
  // The last entry becomes current, e.g. three files make row 2 current, so Remove has a target
  // right after a refresh; Remove is enabled only when the list is not empty.
  if (!files.empty()) lbFiles->setCurrentRow(int(files.size()) - 1);
  btnRemove->setEnabled(!files.empty());
}

int TfrmAddRemoveFile::SelectedRow() const { return lbFiles->currentRow(); }

bool TfrmAddRemoveFile::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbFiles && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Keys go through click(), which does nothing on a disabled button, so Delete on an empty list
    // is ignored and the mouse and the keyboard take the same signal path.
    if (key == Qt::Key_Insert) {
      btnAdd->click();
      return true;
    }
    if (key == Qt::Key_Delete) {
      btnRemove->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace till::prog
