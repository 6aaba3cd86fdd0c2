#pragma once
// The in-memory table behind every Tillprog page: typed fields, a primary unique index that keeps
// the rows sorted, a current row with insert/edit/post/cancel, hooks for defaults and checks,
// bookmarks and the grid's selection of rows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tool/shell/mem_field.h"
#include "tool/shell/mem_table_error.h"

namespace till::prog {

// Names one row for as long as it lives; a deleted row's bookmark never names another row.
using Bookmark = uint64_t;
inline constexpr Bookmark kNoBookmark = 0;

enum class TableState { Browse, Edit, Insert };

class MemTable {
 public:
  // Runs after Append/Insert has made the new row current: the page's defaults.
  std::function<void(MemTable&)> AfterInsert;
  // Runs first in Post; an exception from it leaves the row in edit and reaches Post's caller.
  std::function<void(MemTable&)> BeforePost;

  MemTable() = default;
  explicit MemTable(std::vector<MemFieldDef> fields);
  MemTable(const MemTable&) = delete;
  MemTable& operator=(const MemTable&) = delete;

  // Replaces the fields; empties the table and drops the index.
  void DefineFields(std::vector<MemFieldDef> fields);
  const std::vector<MemFieldDef>& Fields() const { return fields_; }
  int FieldCount() const { return int(fields_.size()); }
  // Names are matched without regard to case. FindField gives -1, FieldIndex throws.
  int FindField(std::string_view name) const;
  int FieldIndex(std::string_view name) const;
  // Texts already held are cut to the new size.
  void SetFieldSize(std::string_view name, int size);

  // The primary unique index, kept sorted; the rows are in its order. Text keys compare without
  // regard to ASCII case when caseInsensitive. Throws (and keeps no index) when rows held collide.
  void SetPrimaryIndex(std::string name, const std::vector<std::string>& fieldNames,
                       bool caseInsensitive = true);
  const std::string& IndexName() const { return indexName_; }
  // The names of the index's fields, in key order; empty without an index.
  std::vector<std::string> IndexFieldNames() const;

  std::size_t RecordCount() const { return order_.size(); }
  bool IsEmpty() const { return order_.empty(); }
  TableState State() const { return state_; }
  bool Modified() const { return modified_; }
  void EmptyTable();

  // Editing. Append and Insert first post (or drop, when unchanged) a pending edit; without an
  // index Insert places the row before the current one, Append at the end.
  void Append();
  void Insert();
  void Edit();
  void Post();
  void Cancel();
  // Deletes the current row (a pending insert is cancelled instead); the next row becomes current.
  void Delete();

  // Cursor, in index order. Moving posts a changed pending edit, drops an unchanged one.
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // Positions come from a list rebuilt (O(n)) on the first call after a change, then O(log n).
  // 1-based position of the current row; 0 without one (empty table, or a row being inserted).
  std::size_t RecNo() const;
  void SetRecNo(std::size_t recNo);

  Bookmark GetBookmark() const;
  bool BookmarkValid(Bookmark bookmark) const;
  void GotoBookmark(Bookmark bookmark);
  std::vector<Bookmark> Bookmarks() const;
  Bookmark BookmarkAt(std::size_t position) const;  // 0-based, in index order

  // Finds the first row whose fields equal the values and makes it current. When the fields are
  // those of the index the search follows the index (and its case rule), otherwise it scans.
  bool Locate(const std::vector<std::string>& fieldNames, const std::vector<FieldValue>& values);
  bool Locate(std::string_view fieldName, const FieldValue& value);

  // The current row (the edit buffer while editing).
  const FieldValue& Value(int field) const;
  const FieldValue& Value(std::string_view name) const { return Value(FieldIndex(name)); }
  const FieldValue& ValueAt(Bookmark bookmark, int field) const;
  bool IsNull(std::string_view name) const { return Value(name).IsNull(); }
  int64_t AsInteger(std::string_view name) const { return Value(name).AsNumber(); }
  bool AsBoolean(std::string_view name) const { return Value(name).AsNumber() != 0; }
  // Any field as text (dates dd.mm.yyyy), "" for null.
  std::string AsString(std::string_view name) const;

  // Only in Edit or Insert. Texts are cut to the field's size; numbers are checked for range.
  void SetValue(int field, FieldValue value);
  void SetValue(std::string_view name, FieldValue value) { SetValue(FieldIndex(name), std::move(value)); }
  void SetInteger(std::string_view name, int64_t value) { SetValue(name, FieldValue::Number(value)); }
  void SetBoolean(std::string_view name, bool value) { SetValue(name, FieldValue::Number(value ? 1 : 0)); }
  void SetString(std::string_view name, std::string_view text) {
    SetValue(name, FieldValue::Text(std::string(text)));
  }
  void SetNull(std::string_view name) { SetValue(name, FieldValue()); }
  // Reads the text as the field's type (the grid's and the files' texts).
  void SetAsText(int field, std::string_view text);

  // The grid's selected rows; deleted rows leave the selection.
  void SelectRow(Bookmark bookmark, bool selected = true);
  bool IsSelected(Bookmark bookmark) const { return selected_.count(bookmark) != 0; }
  void ClearSelection() { selected_.clear(); }
  std::size_t SelectedCount() const { return selected_.size(); }
  std::vector<Bookmark> SelectedRows() const;  // in index order

 private:
  struct Row {
    std::vector<FieldValue> values;
    uint32_t generation = 0;  // 0: free slot
    int64_t seq = 0;          // order among equal keys: the order of an unindexed table
  };
  // Orders row slots by key, then by seq. A KeyProbe compares by key alone.
  struct KeyProbe {
    const std::vector<FieldValue>* values;
  };
  struct OrderLess {
    using is_transparent = void;
    const MemTable* table;
    bool operator()(uint32_t a, uint32_t b) const;
    bool operator()(uint32_t a, KeyProbe b) const;
    bool operator()(KeyProbe a, uint32_t b) const;
  };
  using Order = std::set<uint32_t, OrderLess>;

  int CompareKeys(const std::vector<FieldValue>& a, const std::vector<FieldValue>& b) const;
  Bookmark MakeBookmark(uint32_t slot) const;
  uint32_t SlotOf(Bookmark bookmark) const;  // throws for a stale bookmark
  void CheckBrowseMode();
  void RequireEditing() const;
  void StartNewRow(bool before);
  void CheckKey(const std::vector<FieldValue>& values, uint32_t self) const;
  int64_t SeqBefore(uint32_t slot);
  void Reorder(const std::vector<std::size_t>& keyFields, bool caseInsensitive);
  void SetCurrent(Order::const_iterator it);
  void Invalidate() { positionsDirty_ = true; }
  const std::vector<uint32_t>& Positions() const;
  std::string KeyText(const std::vector<FieldValue>& values) const;

  std::vector<MemFieldDef> fields_;
  std::string indexName_;
  std::vector<std::size_t> keyFields_;
  bool caseInsensitive_ = true;

  std::vector<Row> rows_;
  std::vector<uint32_t> freeSlots_;
  uint32_t nextGeneration_ = 1;
  int64_t lastSeq_ = 0;
  Order order_{OrderLess{this}};
  mutable std::vector<uint32_t> positions_;
  mutable bool positionsDirty_ = false;

  bool hasCurrent_ = false;
  uint32_t current_ = 0;
  bool eof_ = true;
  bool bof_ = true;

  TableState state_ = TableState::Browse;
  bool modified_ = false;
  std::vector<FieldValue> buffer_;
  bool insertBefore_ = false;  // Insert (before current_) rather than Append

  std::unordered_set<Bookmark> selected_;
};

}  // namespace till::prog
