/*
 * A table view over the memory table model that sets fixed row heights and per-item vertical
 * scrolling, hands copy, paste and undo to the model given through SetTableModel, and runs a
 * wrap-around, case-insensitive text search. The search remembers its last text, so FindNext can
 * repeat it. keyPressEvent sends the standard shortcuts to these methods only while no cell editor
 * is open. Each of copy, paste, undo and find returns at once until SetTableModel has been called.
 */
#include "tool/gui/db_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>

#include "common/message_box.h"
#include "tool/gui/mem_table_model.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

TDbGrid::TDbGrid(QWidget* parent) : QTableView(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setSortingEnabled(false);
  setAlternatingRowColors(false);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  auto* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font height plus 6 pixels, and Fixed mode keeps every row that height, so the
  // view never measures a row's contents.
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  rows->setMinimumSectionSize(fontMetrics().height() + 2);
  rows->setDefaultAlignment(Qt::AlignCenter);
  rows->setFixedWidth(14);
  auto* titles = horizontalHeader();
  titles->setSectionResizeMode(QHeaderView::Interactive);
  titles->setHighlightSections(true);
  titles->setSectionsClickable(true);
  titles->setStretchLastSection(false);
  // A double click on a column title fits that column to its contents, while Interactive mode
  // still lets the user drag the width.
  connect(titles, &QHeaderView::sectionDoubleClicked, this,
          [this](int section) { resizeColumnToContents(section); });
}

void TDbGrid::SetTableModel(TMemTableModel* model) {
  // The typed pointer is kept for the model's own calls (CopyText, PasteText, Undo, DisplayText),
  // which the plain item model interface does not have.
  model_ = model;
  setModel(model);
}

void TDbGrid::CopyCells() {
  if (!model_) return;
  QModelIndexList cells = selectionModel()->selectedIndexes();
  // With nothing selected, the current cell alone is copied.
  if (cells.isEmpty() && currentIndex().isValid()) cells << currentIndex();
  if (cells.isEmpty()) return;
  QApplication::clipboard()->setText(model_->CopyText(cells));
}

void TDbGrid::PasteCells() {
  if (!model_) return;
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  QModelIndexList cells = selectionModel()->selectedIndexes();
  if (cells.isEmpty() && currentIndex().isValid()) cells << currentIndex();
  // The model gets the selection, the current cell and the text; how they combine is up to
  // PasteText.
  model_->PasteText(cells, currentIndex(), text);
}

void TDbGrid::UndoEdit() {
  if (model_) model_->Undo();
}

bool TDbGrid::FindText(const QString& text) {
  if (!model_ || text.isEmpty()) return false;
  const int rows = model_->rowCount(), columns = model_->columnCount();
  if (rows == 0 || columns == 0) return false;
  const QModelIndex here = currentIndex();
  // The search starts one past the current cell in row-major order. For example, with 5 columns
  // and the cursor at row 2, column 4, start is 2*5+4+1 = 15, which is row 3, column 0. With no
  // current cell, it starts at 0.
  const long start = here.isValid() ? long(here.row()) * columns + here.column() + 1 : 0;
  const long cells = long(rows) * columns;
  for (long n = 0; n < cells; ++n) {
    // The modulo wraps around the grid. With 10 rows and 5 columns (50 cells) and start 15, the
    // loop visits cells 15 to 49 and then 0 to 14, so the current cell is checked last. The long
    // arithmetic keeps rows*columns from overflowing int.
    const long cell = (start + n) % cells;
    const int row = int(cell / columns), column = int(cell % columns);
    if (model_->DisplayText(row, column).contains(text, Qt::CaseInsensitive)) {
      const QModelIndex found = model_->index(row, column);
      // The hit becomes the current cell, so the next FindNext starts after it.
      setCurrentIndex(found);
      scrollTo(found);
      return true;
    }
  }
  return false;
}

void TDbGrid::Find() {
  bool ok = false;
  const QString text =
      QInputDialog::getText(this, TrText("Find"), TrText("Text to find:"), QLineEdit::Normal, lastFind_, &ok);
  // Cancel or an empty entry leaves the previous search text in place.
  if (!ok || text.isEmpty()) return;
  lastFind_ = text;
  FindNext();
}

void TDbGrid::FindNext() {
  // F3 with no earlier text falls back to asking for one.
  if (lastFind_.isEmpty()) {
    Find();
    return;
  }
  if (!FindText(lastFind_))
    ShowMessageBox("Search string '" + lastFind_.toStdString() + "' not found", mkInformation);
}

void TDbGrid::keyPressEvent(QKeyEvent* event) {
  // While a cell editor is open, every key goes to the base class, so the editor handles its own
  // copy, paste, undo and Enter.
  if (state() != QAbstractItemView::EditingState) {
    if (event->matches(QKeySequence::Copy)) return CopyCells();
    if (event->matches(QKeySequence::Paste)) return PasteCells();
    if (event->matches(QKeySequence::Undo)) return UndoEdit();
    if (event->matches(QKeySequence::Find)) return Find();
    if (event->matches(QKeySequence::FindNext)) return FindNext();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Enter moves on like Tab.
      const QModelIndex next = moveCursor(QAbstractItemView::MoveNext, Qt::NoModifier);
      // If moveCursor gives no valid cell, the cursor stays where it is.
      if (next.isValid()) setCurrentIndex(next);
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

}  // namespace till::prog
