#pragma once
// The grid's model of a page's MemTable. Every edit goes through the table (Edit, SetAsText,
// Post), so the page's defaults and checks run as for any other change; a refused edit shows the
// check's message and the row goes back to what it was. Rows are addressed by bookmarks across
// changes, so a post that moves a row (a changed key) keeps the selection on it.
#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TMemTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TMemTableModel(TfrmBaseFrame& frame, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  TfrmBaseFrame& Frame() const { return frame_; }
  MemTable& Table() const { return frame_.MemTable; }
  const TGridColumn& Column(int column) const { return columns_[std::size_t(column)]; }
  int FieldOfColumn(int column) const { return fields_[std::size_t(column)]; }

  // While a worker runs the grid shows nothing and reads nothing of the table.
  void Detach();
  void Attach();
  bool Detached() const { return detached_; }
  // The table changed outside the grid (an action, a load, a worker).
  void Refresh();

  // Cells shown marked (a comparison with a snapshot): fields by row; empty: none.
  void SetMarkedCells(std::map<Bookmark, std::set<int>> cells);
  bool IsMarked(int row, int column) const;

  // The row being inserted (not yet posted) is shown last.
  bool IsInsertRow(int row) const;
  Bookmark BookmarkOfRow(int row) const;       // kNoBookmark for the insert row
  int RowOfBookmark(Bookmark bookmark) const;  // -1 when gone
  int InsertRow() const;                       // -1 without one

  QString DisplayText(int row, int column) const;
  QString EditText(int row, int column) const;

  // Sets texts of one row and posts once; false when the table refused (message shown, row
  // reverted). Recorded for Undo.
  bool EditRow(int row, const std::vector<std::pair<int, QString>>& cells);
  // Tab- and line-separated text of the cells' bounding rectangle.
  QString CopyText(const QModelIndexList& cells) const;
  // One value goes into every selected cell; a block goes from the top-left selected cell on.
  bool PasteText(const QModelIndexList& selected, const QModelIndex& current, const QString& text);
  bool CanUndo() const { return !undo_.empty(); }
  bool Undo();

  // Runs a change of the table (navigator, actions) and keeps the views' indexes on their rows.
  // An exception of the change is rethrown after the views were told.
  void Mutate(const std::function<void()>& change);

 signals:
  // The table's state or current row may have changed: the navigator updates.
  void TableStateChanged();

 private:
  struct UndoCell {
    Bookmark Row;
    int Field;
    FieldValue Old;
  };
  using UndoStep = std::vector<UndoCell>;

  void BuildColumns();
  std::map<Bookmark, std::set<int>> marked_;
  const FieldValue& CellValue(int row, int field) const;
  bool Editable(int row, int column) const;
  bool ApplyRow(int row, const std::vector<std::pair<int, QString>>& cells, UndoStep* step);

  TfrmBaseFrame& frame_;
  std::vector<TGridColumn> columns_;
  std::vector<int> fields_;
  std::vector<UndoStep> undo_;
  bool detached_ = false;
};

}  // namespace till::prog
