/*
 * Shows a frame's MemTable as a Qt table model. Its columns come from the frame's column list, and
 * its rows are the table's positions plus one trailing row while an insert is pending. A row being
 * inserted or edited is read from the table's edit buffer. Edits, paste, undo and posts from
 * outside all run through Mutate, which brackets them with layout signals and moves persistent
 * indexes by bookmark, so the selection and current cell follow rows that a post reorders. Each
 * edit that changes a stored row adds one undo step holding the old values, and Undo restores the
 * newest step. Detach hides all rows until Attach; marked cells are kept by bookmark and field.
 */
#include "tool/gui/mem_table_model.h"

#include <QColor>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <map>

#include "common/message_box.h"
#include "tool/gui/grid_display_format.h"
#include "tool/gui/tillprog_translation.h"

namespace till::prog {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// "123", "-4.50": digits with an optional sign and one point, and no blanks (a text padded with
// blanks keeps its own layout).
bool LooksLikeNumber(const std::string& text) {
  // An optional leading sign is skipped; the rest must be digits and at most one point. "-4.50"
  // gives true; "1.2.3" stops at the second point; "-", "." and "" give false because no digit is
  // seen.
  std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      return false;
  }
  return digits;
}

}  // namespace

TMemTableModel::TMemTableModel(TfrmBaseFrame& frame, QObject* parent)
    : QAbstractTableModel(parent), frame_(frame) {
  BuildColumns();
}

// fields_ holds each shown column's field index, in step with columns_.
void TMemTableModel::BuildColumns() {
  columns_.clear();
  fields_.clear();
  const MemTable& table = frame_.MemTable;
  // Without a column list every field is shown in table order, titled by its name.
  if (frame_.Columns.empty()) {
    for (int f = 0; f < table.FieldCount(); ++f) {
      TGridColumn column;
      column.FieldName = table.Fields()[std::size_t(f)].Name;
      column.Title = column.FieldName;
      columns_.push_back(column);
      fields_.push_back(f);
    }
    return;
  }
  for (const auto& column : frame_.Columns) {
    const int field = table.FindField(column.FieldName);
    // Hidden columns and columns naming a field the table lacks are left out.
    if (!column.Visible || field < 0) continue;
    columns_.push_back(column);
    fields_.push_back(field);
  }
}

int TMemTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || detached_) return 0;
  const MemTable& table = frame_.MemTable;
  // A pending insert adds one row after the stored ones, e.g. 10 records give 11 rows, the last
  // being the insert row.
  return int(table.RecordCount()) + (table.State() == TableState::Insert ? 1 : 0);
}

int TMemTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

bool TMemTableModel::IsInsertRow(int row) const {
  return !detached_ && frame_.MemTable.State() == TableState::Insert &&
         row == int(frame_.MemTable.RecordCount());
}

int TMemTableModel::InsertRow() const {
  // -1 when no insert is pending.
  return frame_.MemTable.State() == TableState::Insert ? int(frame_.MemTable.RecordCount()) : -1;
}

Bookmark TMemTableModel::BookmarkOfRow(int row) const {
  // The insert row and out-of-range rows have no bookmark.
  if (row < 0 || IsInsertRow(row) || row >= int(frame_.MemTable.RecordCount())) return kNoBookmark;
  return frame_.MemTable.BookmarkAt(std::size_t(row));
}

int TMemTableModel::RowOfBookmark(Bookmark bookmark) const {
  const MemTable& table = frame_.MemTable;
  if (bookmark == kNoBookmark || !table.BookmarkValid(bookmark)) return -1;
  // The table's positions are indexed; a bookmark's row is found by a binary search over them
  // through the current row only, so go there without disturbing a pending edit.
  auto& mutableTable = const_cast<MemTable&>(table);
  if (table.State() != TableState::Browse) {
    // While an edit or insert is pending, moving would disturb it, so each position's bookmark is
    // compared in turn.
    for (int lo = 0, hi = int(table.RecordCount()); lo < hi; ++lo)
      if (table.BookmarkAt(std::size_t(lo)) == bookmark) return lo;
    return -1;
  }
  const Bookmark here = table.GetBookmark();
  mutableTable.GotoBookmark(bookmark);
  // RecNo counts from 1, rows from 0.
  const int row = int(table.RecNo()) - 1;
  // The table's previous position is restored.
  if (here != kNoBookmark) mutableTable.GotoBookmark(here);
  return row;
}

const FieldValue& TMemTableModel::CellValue(int row, int field) const {
  const MemTable& table = frame_.MemTable;
  // The row being inserted or edited shows the values typed but not yet posted.
  if (IsInsertRow(row)) return table.Value(field);
  const Bookmark bookmark = table.BookmarkAt(std::size_t(row));
  if (table.State() == TableState::Edit && table.GetBookmark() == bookmark) return table.Value(field);
  return table.ValueAt(bookmark, field);
}

QString TMemTableModel::DisplayText(int row, int column) const {
  const int field = FieldOfColumn(column);
  const auto type = frame_.MemTable.Fields()[std::size_t(field)].Type;
  return Q(FormatCellText(type, CellValue(row, field), Column(column).DisplayFormat));
}

QString TMemTableModel::EditText(int row, int column) const {
  const int field = FieldOfColumn(column);
  const auto type = frame_.MemTable.Fields()[std::size_t(field)].Type;
  return Q(CellEditText(type, CellValue(row, field)));
}

void TMemTableModel::SetMarkedCells(std::map<Bookmark, std::set<int>> cells) {
  marked_ = std::move(cells);
  // Marks are keyed by bookmark, so they follow rows that move; only the background of every cell
  // is refreshed.
  if (rowCount() > 0 && columnCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

bool TMemTableModel::IsMarked(int row, int column) const {
  if (marked_.empty() || IsInsertRow(row)) return false;
  const auto cells = marked_.find(BookmarkOfRow(row));
  return cells != marked_.end() && cells->second.count(FieldOfColumn(column)) > 0;
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
  // A detached model and rows beyond the current count give nothing.
  if (!index.isValid() || detached_ || index.row() >= rowCount()) return {};
  // A cell that differs from the snapshot it was compared with.
  if (role == Qt::BackgroundRole)
    return IsMarked(index.row(), index.column()) ? QVariant(QColor(255, 214, 120)) : QVariant();
  const int field = FieldOfColumn(index.column());
  const auto type = frame_.MemTable.Fields()[std::size_t(field)].Type;
  // Boolean fields show only a check box, never text.
  if (type == FieldType::Boolean) {
    if (role == Qt::CheckStateRole)
      return CellValue(index.row(), field).AsNumber() ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  switch (role) {
    case Qt::DisplayRole: return DisplayText(index.row(), index.column());
    case Qt::EditRole: return EditText(index.row(), index.column());
    case Qt::TextAlignmentRole:
      // Numbers to the right, also where a text column holds them (the register columns).
      if (type != FieldType::String || LooksLikeNumber(CellValue(index.row(), field).AsText()))
        return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default: return {};
  }
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return TrText(Column(section).Title);
    if (role == Qt::ToolTipRole) return Q(Column(section).FieldName);
    return {};
  }
  // The row header marks the pending insert row with "*".
  if (role == Qt::DisplayRole) return IsInsertRow(section) ? QString("*") : QString();
  return {};
}

bool TMemTableModel::Editable(int row, int column) const {
  if (Column(column).ReadOnly) return false;
  const auto& permissions = frame_.Permissions;
  // A read-only column wins; otherwise the insert row follows AllowInsert and stored rows follow
  // AllowEdit.
  return IsInsertRow(row) ? permissions.AllowInsert : permissions.AllowEdit;
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  if (Editable(index.row(), index.column())) {
    const auto type = frame_.MemTable.Fields()[std::size_t(FieldOfColumn(index.column()))].Type;
    // Editable boolean cells are toggled by check box, others by an editor.
    flags |= type == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  }
  return flags;
}

bool TMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !Editable(index.row(), index.column())) return false;
  QString text;
  // A check box becomes the text "True" or "False", so it takes the same SetAsText path as typed
  // text.
  if (role == Qt::CheckStateRole)
    text = value.value<Qt::CheckState>() == Qt::Checked ? "True" : "False";
  else if (role == Qt::EditRole)
    text = value.toString();
  else
    return false;
  return EditRow(index.row(), {{index.column(), text}});
}

void TMemTableModel::Mutate(const std::function<void()>& change) {
  // The layout signals must pair even when the change throws, so any exception is held until
  // layoutChanged has been sent.
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<Bookmark> marks;
  marks.reserve(std::size_t(before.size()));
  // Each persistent index is remembered by its row's bookmark; the insert row has none and is
  // matched by position.
  for (const auto& index : before) marks.push_back(BookmarkOfRow(index.row()));
  const int insertRowBefore = InsertRow();
  std::exception_ptr failure;
  try {
    change();
  } catch (...) {
    failure = std::current_exception();
  }
  const int rows = rowCount();
  QModelIndexList after;
  after.reserve(before.size());
  for (int i = 0; i < before.size(); ++i) {
    int row = -1;
    if (marks[std::size_t(i)] != kNoBookmark)
      row = RowOfBookmark(marks[std::size_t(i)]);
    else if (before[i].row() == insertRowBefore)
      row = InsertRow();
    // An index whose row is gone or out of range becomes invalid.
    after.push_back(row >= 0 && row < rows ? index(row, before[i].column()) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
  emit TableStateChanged();
  if (failure) std::rethrow_exception(failure);
}

bool TMemTableModel::ApplyRow(int row, const std::vector<std::pair<int, QString>>& cells, UndoStep* step) {
  MemTable& table = frame_.MemTable;
  const bool insertRow = IsInsertRow(row);
  const Bookmark bookmark = BookmarkOfRow(row);
  try {
    if (insertRow) {
      // Cells of the insert row are set but not posted; the insert stays pending until it is
      // posted.
      for (const auto& [column, text] : cells) table.SetAsText(FieldOfColumn(column), text.toStdString());
      return true;
    }
    // Another row's pending edit or insert is posted first, since only one row can be edited at a
    // time.
    if (table.State() != TableState::Browse && table.GetBookmark() != bookmark) table.Post();
    if (table.State() == TableState::Browse) {
      table.GotoBookmark(bookmark);
      table.Edit();
    }
    UndoStep cellsBefore;
    for (const auto& [column, text] : cells) {
      const int field = FieldOfColumn(column);
      // Old values are read before each change, for the undo step.
      cellsBefore.push_back({bookmark, field, table.Value(field)});
      table.SetAsText(field, text.toStdString());
    }
    table.Post();
    // The undo step is extended only after the post succeeds, so a refused edit leaves nothing to
    // undo.
    if (step) step->insert(step->end(), cellsBefore.begin(), cellsBefore.end());
    return true;
  } catch (const std::exception& e) {
    // The row goes back to what it was; a pending insert keeps what was typed before.
    if (!insertRow && table.State() == TableState::Edit) table.Cancel();
    ShowMessageBox(e.what(), mkError);
    return false;
  }
}

bool TMemTableModel::EditRow(int row, const std::vector<std::pair<int, QString>>& cells) {
  // Rows outside the current count, and a detached model, take no edit.
  if (detached_ || row < 0 || row >= rowCount()) return false;
  UndoStep step;
  bool taken = false;
  Mutate([&] { taken = ApplyRow(row, cells, &step); });
  // Only edits that changed stored rows add an undo step; filling the insert row adds none.
  if (!step.empty()) undo_.push_back(std::move(step));
  return taken;
}

QString TMemTableModel::CopyText(const QModelIndexList& cells) const {
  if (cells.isEmpty()) return {};
  // The copied block is the bounding rectangle of the cells, so unselected cells inside it are
  // copied too; cells (2,1) and (3,3) give two lines of three values.
  int top = cells[0].row(), bottom = top, left = cells[0].column(), right = left;
  for (const auto& c : cells) {
    top = std::min(top, c.row());
    bottom = std::max(bottom, c.row());
    left = std::min(left, c.column());
    right = std::max(right, c.column());
  }
  QStringList lines;
  for (int r = top; r <= bottom; ++r) {
    QStringList values;
    for (int c = left; c <= right; ++c) {
      const auto type = frame_.MemTable.Fields()[std::size_t(FieldOfColumn(c))].Type;
      // Booleans are copied as "True"/"False", the same text that pasting or toggling sets.
      values << (type == FieldType::Boolean ? (CellValue(r, FieldOfColumn(c)).AsNumber() ? "True" : "False")
                                            : EditText(r, c));
    }
    lines << values.join('\t');
  }
  return lines.join('\n');
}

bool TMemTableModel::PasteText(const QModelIndexList& selected, const QModelIndex& current,
                               const QString& text) {
  if (detached_) return false;
  QString body = text;
  body.replace("\r\n", "\n");
  // One trailing line break is dropped, so a copied block does not paste an extra empty row.
  if (body.endsWith('\n')) body.chop(1);
  std::vector<QStringList> block;
  for (const auto& line : body.split('\n')) block.push_back(line.split('\t'));
  if (block.empty()) return false;

  // Row -> cells to set, rows addressed by bookmark since each post may move a row.
  std::map<int, std::vector<std::pair<int, QString>>> byRow;
  // One value pasted over a selection of several cells goes into each editable selected cell.
  if (block.size() == 1 && block[0].size() == 1 && selected.size() > 1) {
    for (const auto& index : selected)
      if (Editable(index.row(), index.column())) byRow[index.row()].push_back({index.column(), block[0][0]});
  } else {
    // Otherwise the block starts at the top-left of the selection and the current cell: current
    // (5,1) with selected cells down to row 4, column 2 starts at row 4, column 1.
    int top = current.isValid() ? current.row() : 0, left = current.isValid() ? current.column() : 0;
    for (const auto& index : selected) {
      top = std::min(top, index.row());
      left = std::min(left, index.column());
    }
    for (std::size_t r = 0; r < block.size(); ++r)
      for (int c = 0; c < block[r].size(); ++c) {
        const int row = top + int(r), column = left + c;
        // Cells beyond the last row or column, or not editable, are dropped; paste never adds
        // rows.
        if (row < rowCount() && column < columnCount() && Editable(row, column))
          byRow[row].push_back({column, block[r][c]});
      }
  }
  std::vector<std::pair<Bookmark, std::vector<std::pair<int, QString>>>> rows;
  std::vector<std::pair<int, QString>> insertCells;
  for (auto& [row, cells] : byRow) {
    // Cells of the insert row are set apart and applied after the stored rows.
    if (IsInsertRow(row))
      insertCells = std::move(cells);
    else
      rows.push_back({BookmarkOfRow(row), std::move(cells)});
  }
  UndoStep step;
  bool taken = true;
  Mutate([&] {
    for (const auto& [bookmark, cells] : rows) {
      const int row = RowOfBookmark(bookmark);
      // Stops at the first row that is refused or whose bookmark no longer maps to a row.
      if (row < 0 || !(taken = ApplyRow(row, cells, &step))) return;
    }
    if (!insertCells.empty()) taken = ApplyRow(InsertRow(), insertCells, &step);
  });
  if (!step.empty()) undo_.push_back(std::move(step));
  return taken;
}

bool TMemTableModel::Undo() {
  if (detached_ || undo_.empty()) return false;
  // The step is taken off the list before it is applied, so a failed undo is not offered again.
  UndoStep step = std::move(undo_.back());
  undo_.pop_back();
  bool taken = true;
  Mutate([&] {
    MemTable& table = frame_.MemTable;
    // A pending edit or insert is dropped before old values are written back.
    if (table.State() != TableState::Browse) table.Cancel();
    // Newest first, one post per row.
    for (auto it = step.rbegin(); it != step.rend() && taken; ++it) {
      // Rows deleted since the edit are skipped.
      if (!table.BookmarkValid(it->Row)) continue;
      try {
        table.GotoBookmark(it->Row);
        table.Edit();
        table.SetValue(it->Field, it->Old);
        // Consecutive entries of the same row are written in one edit and one post.
        while (std::next(it) != step.rend() && std::next(it)->Row == it->Row) {
          ++it;
          table.SetValue(it->Field, it->Old);
        }
        table.Post();
      } catch (const std::exception& e) {
        if (table.State() != TableState::Browse) table.Cancel();
        ShowMessageBox(e.what(), mkError);
        // The first failure stops the undo.
        taken = false;
      }
    }
  });
  return taken;
}

void TMemTableModel::Detach() {
  if (detached_) return;
  beginResetModel();
  // While detached the model reports no rows and refuses edits, paste and undo.
  detached_ = true;
  endResetModel();
}

void TMemTableModel::Attach() {
  if (!detached_) return;
  beginResetModel();
  detached_ = false;
  endResetModel();
  emit TableStateChanged();
}

void TMemTableModel::Refresh() {
  beginResetModel();
  // Columns are rebuilt from the frame's current column list.
  BuildColumns();
  endResetModel();
  emit TableStateChanged();
}

}  // namespace till::prog
