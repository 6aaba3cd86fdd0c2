/*
 * Keeps an in-memory table: rows live in a vector of slots, and a set of slot numbers orders them
 * by the primary-index key fields, with a per-row seq number as tie-break. Changes go through one
 * edit buffer: Edit, Append or Insert fill it, SetValue and SetAsText check and store values, and
 * Post checks required fields and key clashes, then writes the buffer into a slot (reusing freed
 * ones) and puts it back into the order. Most commands first call CheckBrowseMode, which posts a
 * changed buffer or drops an untouched one. Bookmarks pack a row's generation with its slot, so a
 * deleted or reused slot is seen as stale. Record numbers come from a flat copy of the order that
 * Positions rebuilds when it is marked dirty.
 */
#include "tool/shell/mem_table.h"

#include <algorithm>
#include <limits>

#include "tool/shell/field_text.h"

namespace till::prog {
namespace {

// Room left between the seq numbers of an unindexed table for rows inserted in between.
constexpr int64_t kSeqGap = int64_t(1) << 20;
// Post and CheckKey pass this as the "self" slot of a row not yet stored, so no stored row is
// skipped as the row itself.
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();
// Days of 01/01/0001 and 31/12/9999.
constexpr int64_t kFirstDay = -719162;
// SetValue refuses Date numbers outside these two bounds.
constexpr int64_t kLastDay = 2932896;

// Only A-Z fold; other bytes, including those of multi-byte UTF-8 characters, compare as they are.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// FindField matches field names through this, so "Price" and "PRICE" name the same field.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// Compares bytes as unsigned values after folding; when one text is a prefix of the other, the
// shorter sorts first, so "ab" comes before "abc".
int CompareText(const std::string& a, const std::string& b, bool caseInsensitive) {
  if (!caseInsensitive) return a.compare(b);
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Cuts a UTF-8 text after its first `size` characters.
void CutToChars(std::string& text, int size) {
  // A text never has more characters than bytes, so a text of at most size bytes is already short
  // enough; a size of 0 or less keeps all.
  if (size <= 0 || text.size() <= std::size_t(size)) return;
  int chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Continuation bytes (10xxxxxx) are not counted, so the cut always falls before a lead byte:
    // "añb" with size 2 is cut at byte 3 to "añ".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == size) {
      text.resize(i);
      return;
    }
  }
}

// SetValue calls this to refuse a number, naming the field and the bounds.
[[noreturn]] void OutOfRange(int64_t value, const MemFieldDef& field, int64_t low, int64_t high) {
  throw EMemTableError(std::to_string(value) + " is not a valid value for field '" + field.Name +
                       "'. The allowed range is " + std::to_string(low) + " to " + std::to_string(high));
}

}  // namespace

// Rows are ordered by key, then by seq. Seq numbers are distinct, so no two rows compare equal.
// With no key fields CompareKeys gives 0 and the order is the order in which rows were placed.
bool MemTable::OrderLess::operator()(uint32_t a, uint32_t b) const {
  const Row& ra = table->rows_[a];
  const Row& rb = table->rows_[b];
  const int c = table->CompareKeys(ra.values, rb.values);
  return c != 0 ? c < 0 : ra.seq < rb.seq;
}

// Comparisons with a KeyProbe look at the key alone, without seq, so a probe lookup finds every
// row whose key equals it.
bool MemTable::OrderLess::operator()(uint32_t a, KeyProbe b) const {
  return table->CompareKeys(table->rows_[a].values, *b.values) < 0;
}

bool MemTable::OrderLess::operator()(KeyProbe a, uint32_t b) const {
  return table->CompareKeys(*a.values, table->rows_[b].values) < 0;
}

MemTable::MemTable(std::vector<MemFieldDef> fields) { DefineFields(std::move(fields)); }

// Compares field by field in index order: a null sorts before any value, String fields go through
// CompareText with the index's case flag, and other types by their number (a Currency 1.5 is
// 15000).
int MemTable::CompareKeys(const std::vector<FieldValue>& a, const std::vector<FieldValue>& b) const {
  for (std::size_t k : keyFields_) {
    const FieldValue& x = a[k];
    const FieldValue& y = b[k];
    if (x.IsNull() || y.IsNull()) {
      if (x.IsNull() != y.IsNull()) return x.IsNull() ? -1 : 1;  // nulls first
      continue;
    }
    if (fields_[k].Type == FieldType::String) {
      if (const int c = CompareText(x.AsText(), y.AsText(), caseInsensitive_); c != 0) return c;
    } else if (x.AsNumber() != y.AsNumber()) {
      return x.AsNumber() < y.AsNumber() ? -1 : 1;
    }
  }
  return 0;
}

// New fields make the old rows and index meaningless, so both go: the table is emptied and left
// with no key.
void MemTable::DefineFields(std::vector<MemFieldDef> fields) {
  EmptyTable();
  fields_ = std::move(fields);
  keyFields_.clear();
  indexName_.clear();
}

int MemTable::FindField(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i].Name, name)) return int(i);
  return -1;
}

int MemTable::FieldIndex(std::string_view name) const {
  const int i = FindField(name);
  if (i < 0) throw EMemTableError("Field '" + std::string(name) + "' not found");
  return i;
}

// A String field's existing texts are cut to the new size. Slots are taken out of the set before
// their values change, because the set's order depends on those values, and then put back.
void MemTable::SetFieldSize(std::string_view name, int size) {
  CheckBrowseMode();
  const std::size_t f = std::size_t(FieldIndex(name));
  fields_[f].Size = size;
  if (fields_[f].Type != FieldType::String) return;
  const std::vector<uint32_t> slots(order_.begin(), order_.end());
  order_.clear();
  for (uint32_t slot : slots) {
    FieldValue& v = rows_[slot].values[f];
    if (!v.IsText()) continue;
    std::string text = v.AsText();
    CutToChars(text, size);
    v = FieldValue::Text(std::move(text));
  }
  order_.insert(slots.begin(), slots.end());
  Invalidate();
}

std::vector<std::string> MemTable::IndexFieldNames() const {
  std::vector<std::string> names;
  for (const std::size_t f : keyFields_) names.push_back(fields_[f].Name);
  return names;
}

// After the reorder, any two rows with equal keys sit side by side, so checking neighbours finds
// every clash. On a clash the old keys and case flag come back, and the old index name stays.
void MemTable::SetPrimaryIndex(std::string name, const std::vector<std::string>& fieldNames,
                               bool caseInsensitive) {
  CheckBrowseMode();
  std::vector<std::size_t> keys;
  for (const std::string& n : fieldNames) keys.push_back(std::size_t(FieldIndex(n)));
  const std::vector<std::size_t> oldKeys = keyFields_;
  const bool oldCase = caseInsensitive_;
  Reorder(keys, caseInsensitive);
  for (auto it = order_.begin(); it != order_.end(); ++it) {
    const auto next = std::next(it);
    if (next != order_.end() && CompareKeys(rows_[*it].values, rows_[*next].values) == 0) {
      const std::string key = KeyText(rows_[*it].values);
      Reorder(oldKeys, oldCase);
      throw EMemTableError("Key violation: index " + name + " would hold " + key + " twice");
    }
  }
  indexName_ = std::move(name);
}

// The set's comparator reads keyFields_ and caseInsensitive_, so the set is emptied before they
// change and refilled afterwards.
void MemTable::Reorder(const std::vector<std::size_t>& keyFields, bool caseInsensitive) {
  const std::vector<uint32_t> slots(order_.begin(), order_.end());
  order_.clear();
  keyFields_ = keyFields;
  caseInsensitive_ = caseInsensitive;
  order_.insert(slots.begin(), slots.end());
  Invalidate();
}

// nextGeneration_ keeps counting, so rows stored after this get generations that bookmarks taken
// before do not carry.
void MemTable::EmptyTable() {
  state_ = TableState::Browse;
  modified_ = false;
  buffer_.clear();
  order_.clear();
  rows_.clear();
  freeSlots_.clear();
  selected_.clear();
  lastSeq_ = 0;
  hasCurrent_ = false;
  eof_ = bof_ = true;
  Invalidate();
}

// Post may throw here (key clash, required field); the table then stays in edit or insert mode.
void MemTable::CheckBrowseMode() {
  if (state_ == TableState::Browse) return;
  if (modified_)
    Post();
  else
    Cancel();
}

void MemTable::RequireEditing() const {
  if (state_ == TableState::Browse) throw EMemTableError("Dataset not in edit or insert mode");
}

void MemTable::Append() {
  CheckBrowseMode();
  StartNewRow(false);
}

// Only a table without key fields can place a row before the current one; with keys, the key
// decides where a row goes.
void MemTable::Insert() {
  CheckBrowseMode();
  StartNewRow(keyFields_.empty() && hasCurrent_);
}

// AfterInsert may set defaults through SetValue, which sets modified_.
void MemTable::StartNewRow(bool before) {
  buffer_.assign(fields_.size(), FieldValue());
  state_ = TableState::Insert;
  insertBefore_ = before;
  if (AfterInsert) AfterInsert(*this);
  // Defaults alone do not make a row: an untouched new row is dropped when the cursor moves.
  modified_ = false;
}

// Does nothing while already editing or inserting; an empty table starts a new row instead, and
// with no current row the cursor moves to the first.
void MemTable::Edit() {
  if (state_ != TableState::Browse) return;
  if (order_.empty()) {
    Append();
    return;
  }
  if (!hasCurrent_) First();
  buffer_ = rows_[current_].values;
  state_ = TableState::Edit;
  modified_ = false;
}

// Rows with an equal key, found by one range lookup; the row being edited is skipped, so posting
// it with its key unchanged passes.
void MemTable::CheckKey(const std::vector<FieldValue>& values, uint32_t self) const {
  if (keyFields_.empty()) return;
  const auto [low, high] = order_.equal_range(KeyProbe{&values});
  for (auto it = low; it != high; ++it)
    if (*it != self)
      throw EMemTableError("Key violation: index " + indexName_ + " already has a row with " +
                           KeyText(values));
}

// Builds the clash message text, such as "Code = 5, Name = x", with '.' as the decimal separator.
std::string MemTable::KeyText(const std::vector<FieldValue>& values) const {
  std::string text;
  for (std::size_t k : keyFields_) {
    if (!text.empty()) text += ", ";
    text += fields_[k].Name + " = " + FormatFieldText(fields_[k].Type, values[k], '.');
  }
  return text;
}

// Gives the midpoint between this row's seq and the previous row's; the first row gets after -
// kSeqGap. Example: a previous seq of 1048576 and a current one of 2097152 give 1572864. Only
// tables without key fields get here, where order is by seq alone, so renumbering keeps the order,
// and the retry then finds room.
int64_t MemTable::SeqBefore(uint32_t slot) {
  auto it = order_.find(slot);
  const int64_t after = rows_[slot].seq;
  int64_t before = it == order_.begin() ? after - 2 * kSeqGap : rows_[*std::prev(it)].seq;
  if (after - before < 2) {
    // No room left between the two: spread the whole order out again (keeps it as it is).
    int64_t seq = 0;
    for (uint32_t s : order_) rows_[s].seq = seq += kSeqGap;
    lastSeq_ = seq;
    return SeqBefore(slot);
  }
  return before + (after - before) / 2;
}

// BeforePost runs first and may still change the buffer or throw. A throw before the write leaves
// the buffer and mode as they were, so the caller can correct the row and post again.
void MemTable::Post() {
  if (state_ == TableState::Browse) return;
  if (BeforePost) BeforePost(*this);
  for (std::size_t f = 0; f < fields_.size(); ++f)
    if (fields_[f].Required && buffer_[f].IsNull())
      throw EMemTableError("Field '" + fields_[f].Name + "' must have a value");
  const bool inserting = state_ == TableState::Insert;
  // A new row: one descent finds both a clash and the place of the row.
  Order::const_iterator place = order_.end();
  if (inserting && !keyFields_.empty()) {
    place = order_.lower_bound(KeyProbe{&buffer_});
    // A new row's key that equals the one at its lower bound is a clash; CheckKey throws with the
    // message.
    if (place != order_.end() && CompareKeys(rows_[*place].values, buffer_) == 0) CheckKey(buffer_, kNoSlot);
  } else {
    CheckKey(buffer_, inserting ? kNoSlot : current_);
  }

  uint32_t slot = current_;
  if (inserting) {
    // A row placed before the current one takes a seq between its neighbours; any other row takes
    // a seq above all others and goes last among equal keys.
    const int64_t seq = insertBefore_ && hasCurrent_ ? SeqBefore(current_) : (lastSeq_ += kSeqGap);
    if (freeSlots_.empty()) {
      slot = uint32_t(rows_.size());
      rows_.emplace_back();
    } else {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    }
    Row& row = rows_[slot];
    row.values = std::move(buffer_);
    row.generation = nextGeneration_++;
    row.seq = seq;
  } else {
    // The edited row leaves the set before its values change, because the set is ordered by them;
    // its generation stays, so bookmarks to it stay valid.
    order_.erase(slot);
    rows_[slot].values = std::move(buffer_);
  }
  const auto it =
      inserting && !keyFields_.empty() ? order_.emplace_hint(place, slot) : order_.insert(slot).first;
  buffer_.clear();
  state_ = TableState::Browse;
  modified_ = false;
  // The cursor moves to the posted row.
  SetCurrent(it);
  Invalidate();
}

// Unposted values are dropped and the cursor stays where it was.
void MemTable::Cancel() {
  if (state_ == TableState::Browse) return;
  state_ = TableState::Browse;
  modified_ = false;
  buffer_.clear();
  eof_ = bof_ = !hasCurrent_;
}

// On a new row this only drops it. Otherwise unposted edits are dropped first, then the current
// row is removed from the order and from the selection.
void MemTable::Delete() {
  if (state_ == TableState::Insert) {
    Cancel();
    return;
  }
  Cancel();
  if (!hasCurrent_) throw EMemTableError("Cannot perform this operation on an empty dataset");
  auto it = order_.find(current_);
  const uint32_t slot = current_;
  selected_.erase(MakeBookmark(slot));
  it = order_.erase(it);
  rows_[slot] = Row{};
  // The slot is reused by a later Post with a new generation, so bookmarks of the deleted row stop
  // matching.
  freeSlots_.push_back(slot);
  Invalidate();
  // The cursor goes to the next row; when the last row was deleted, it goes to the new last row
  // with eof set, and on an empty table to no row.
  if (it != order_.end()) {
    SetCurrent(it);
  } else if (!order_.empty()) {
    SetCurrent(std::prev(order_.end()));
    eof_ = true;
  } else {
    hasCurrent_ = false;
    eof_ = bof_ = true;
  }
}

void MemTable::SetCurrent(Order::const_iterator it) {
  hasCurrent_ = true;
  current_ = *it;
  eof_ = bof_ = false;
}

// Both bof and eof stay set on an empty table; at the first row only bof is set.
void MemTable::First() {
  CheckBrowseMode();
  if (order_.empty()) {
    hasCurrent_ = false;
    eof_ = bof_ = true;
    return;
  }
  SetCurrent(order_.begin());
  bof_ = true;
}

void MemTable::Last() {
  CheckBrowseMode();
  if (order_.empty()) {
    hasCurrent_ = false;
    eof_ = bof_ = true;
    return;
  }
  SetCurrent(std::prev(order_.end()));
  eof_ = true;
}

// At the last row the cursor stays and eof is set; Prior does the same at the first row with bof.
void MemTable::Next() {
  CheckBrowseMode();
  if (!hasCurrent_) {
    eof_ = true;
    return;
  }
  const auto it = std::next(order_.find(current_));
  if (it == order_.end())
    eof_ = true;
  else
    SetCurrent(it);
}

void MemTable::Prior() {
  CheckBrowseMode();
  if (!hasCurrent_) {
    bof_ = true;
    return;
  }
  const auto it = order_.find(current_);
  if (it == order_.begin())
    bof_ = true;
  else
    SetCurrent(std::prev(it));
}

// A flat copy of the order, rebuilt only when positionsDirty_ is set, so record numbers need no
// walk through the set.
const std::vector<uint32_t>& MemTable::Positions() const {
  if (positionsDirty_) {
    positions_.assign(order_.begin(), order_.end());
    positionsDirty_ = false;
  }
  return positions_;
}

// Numbers run from 1; 0 means no current row or a row being inserted. The copy is sorted by the
// set's own comparator, so a binary search finds the slot: the third row in order gives 3.
std::size_t MemTable::RecNo() const {
  if (!hasCurrent_ || state_ == TableState::Insert) return 0;
  const auto& pos = Positions();
  const auto it = std::lower_bound(pos.begin(), pos.end(), current_, order_.key_comp());
  return std::size_t(it - pos.begin()) + 1;
}

// Takes 1..row count; any other number throws "Record not found".
void MemTable::SetRecNo(std::size_t recNo) {
  CheckBrowseMode();
  if (recNo < 1 || recNo > order_.size()) throw EMemTableError("Record not found");
  hasCurrent_ = true;
  current_ = Positions()[recNo - 1];
  eof_ = bof_ = false;
}

// Generation in the high 32 bits, slot in the low: generation 3 and slot 5 give 12884901893.
Bookmark MemTable::MakeBookmark(uint32_t slot) const {
  return (Bookmark(rows_[slot].generation) << 32) | slot;
}

// A bookmark holds only while its slot still carries the same generation; a generation of 0 is
// never valid.
bool MemTable::BookmarkValid(Bookmark bookmark) const {
  const uint32_t slot = uint32_t(bookmark & 0xFFFFFFFFu);
  const uint32_t generation = uint32_t(bookmark >> 32);
  return generation != 0 && slot < rows_.size() && rows_[slot].generation == generation;
}

uint32_t MemTable::SlotOf(Bookmark bookmark) const {
  if (!BookmarkValid(bookmark)) throw EMemTableError("Record not found");
  return uint32_t(bookmark & 0xFFFFFFFFu);
}

Bookmark MemTable::GetBookmark() const {
  return hasCurrent_ && state_ != TableState::Insert ? MakeBookmark(current_) : kNoBookmark;
}

// A stale bookmark throws "Record not found" and leaves the cursor where it was.
void MemTable::GotoBookmark(Bookmark bookmark) {
  CheckBrowseMode();
  current_ = SlotOf(bookmark);
  hasCurrent_ = true;
  eof_ = bof_ = false;
}

std::vector<Bookmark> MemTable::Bookmarks() const {
  std::vector<Bookmark> result;
  result.reserve(order_.size());
  for (uint32_t slot : order_) result.push_back(MakeBookmark(slot));
  return result;
}

// Positions count from 0 here, unlike RecNo.
Bookmark MemTable::BookmarkAt(std::size_t position) const {
  if (position >= order_.size()) throw EMemTableError("Record not found");
  return MakeBookmark(Positions()[position]);
}

bool MemTable::Locate(std::string_view fieldName, const FieldValue& value) {
  return Locate(std::vector<std::string>{std::string(fieldName)}, std::vector<FieldValue>{value});
}

// An empty text is looked up as null, because String fields store an empty text as null. When the
// fields asked for are exactly the key fields, in any order, one lookup in the set finds the row,
// comparing as the index does; otherwise rows are scanned in order for exact equality. Either way
// the first match becomes current, and a miss leaves the cursor unchanged.
bool MemTable::Locate(const std::vector<std::string>& fieldNames, const std::vector<FieldValue>& values) {
  if (fieldNames.size() != values.size()) throw EMemTableError("Locate needs one value per field");
  CheckBrowseMode();
  std::vector<std::size_t> wanted;
  std::vector<FieldValue> probe(fields_.size());
  for (std::size_t i = 0; i < fieldNames.size(); ++i) {
    const std::size_t f = std::size_t(FieldIndex(fieldNames[i]));
    wanted.push_back(f);
    probe[f] = values[i].IsText() && values[i].AsText().empty() ? FieldValue() : values[i];
  }
  std::vector<std::size_t> sortedWanted = wanted;
  std::sort(sortedWanted.begin(), sortedWanted.end());
  std::vector<std::size_t> sortedKeys = keyFields_;
  std::sort(sortedKeys.begin(), sortedKeys.end());
  if (!keyFields_.empty() && sortedWanted == sortedKeys) {
    const auto it = order_.find(KeyProbe{&probe});
    if (it == order_.end()) return false;
    SetCurrent(it);
    return true;
  }
  for (auto it = order_.begin(); it != order_.end(); ++it) {
    const auto& row = rows_[*it].values;
    if (std::all_of(wanted.begin(), wanted.end(), [&](std::size_t f) { return row[f] == probe[f]; })) {
      SetCurrent(it);
      return true;
    }
  }
  return false;
}

// While editing or inserting, values come from the buffer; in browse mode with no current row the
// result is null.
const FieldValue& MemTable::Value(int field) const {
  static const FieldValue null;
  if (field < 0 || field >= FieldCount()) throw EMemTableError("Field index out of range");
  if (state_ != TableState::Browse) return buffer_[std::size_t(field)];
  if (!hasCurrent_) return null;
  return rows_[current_].values[std::size_t(field)];
}

// Reads a stored row by bookmark, whatever the cursor or the buffer holds.
const FieldValue& MemTable::ValueAt(Bookmark bookmark, int field) const {
  if (field < 0 || field >= FieldCount()) throw EMemTableError("Field index out of range");
  return rows_[SlotOf(bookmark)].values[std::size_t(field)];
}

std::string MemTable::AsString(std::string_view name) const {
  const int f = FieldIndex(name);
  return FormatFieldText(fields_[std::size_t(f)].Type, Value(f), '.');
}

// Null passes for every type; Required fields are checked at Post. A String field refuses numbers
// and keeps at most Size characters. Other types refuse texts; Integer, Boolean, Date and Time are
// range-checked, and LargeInt and Currency take any 64-bit number. Storing the same value still
// counts as a change.
void MemTable::SetValue(int field, FieldValue value) {
  RequireEditing();
  if (field < 0 || field >= FieldCount()) throw EMemTableError("Field index out of range");
  const MemFieldDef& def = fields_[std::size_t(field)];
  if (def.Type == FieldType::String) {
    if (value.IsNumber()) throw EMemTableError("Invalid value for field '" + def.Name + "'");
    if (value.IsText()) {
      std::string text = value.AsText();
      CutToChars(text, def.Size);
      value = text.empty() ? FieldValue() : FieldValue::Text(std::move(text));
    }
  } else if (value.IsText()) {
    throw EMemTableError("Invalid value for field '" + def.Name + "'");
  } else if (value.IsNumber()) {
    const int64_t n = value.AsNumber();
    switch (def.Type) {
      case FieldType::Integer:
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
          OutOfRange(n, def, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        break;
      case FieldType::Boolean:
        if (n != 0 && n != 1) OutOfRange(n, def, 0, 1);
        break;
      case FieldType::Date:
        if (n < kFirstDay || n > kLastDay) OutOfRange(n, def, kFirstDay, kLastDay);
        break;
      case FieldType::Time:
        if (n < 0 || n >= 86400) OutOfRange(n, def, 0, 86399);
        break;
      default: break;
    }
  }
  buffer_[std::size_t(field)] = std::move(value);
  modified_ = true;
}

void MemTable::SetAsText(int field, std::string_view text) {
  if (field < 0 || field >= FieldCount()) throw EMemTableError("Field index out of range");
  const MemFieldDef& def = fields_[std::size_t(field)];
  FieldValue value = ParseFieldText(def.Type, text);
  // A Currency amount is stored x 10000, so with 2 decimals the step is 100: "1.23" gives 12300
  // and passes, while "1.234" gives 12340, and 12340 % 100 is 40, so it is refused.
  if (def.Type == FieldType::Currency && def.Decimals >= 0 && def.Decimals < 4 && value.IsNumber()) {
    int64_t step = 1;
    for (int d = def.Decimals; d < 4; ++d) step *= 10;
    // Rounding would change the amount without a word: the text is refused instead.
    if (value.AsNumber() % step != 0)
      throw EMemTableError("'" + std::string(text) + "' has more than " + std::to_string(def.Decimals) +
                           " decimals");
  }
  SetValue(field, std::move(value));
}

// Removing a row from the selection is never checked, so it works for stale bookmarks too.
void MemTable::SelectRow(Bookmark bookmark, bool selected) {
  if (!selected) {
    selected_.erase(bookmark);
    return;
  }
  SlotOf(bookmark);  // refuses a stale bookmark
  selected_.insert(bookmark);
}

// Stale bookmarks are left out; the rest come back in table order, with bookmarks made again from
// their slots.
std::vector<Bookmark> MemTable::SelectedRows() const {
  std::vector<uint32_t> slots;
  for (Bookmark b : selected_)
    if (BookmarkValid(b)) slots.push_back(uint32_t(b & 0xFFFFFFFFu));
  std::sort(slots.begin(), slots.end(), order_.key_comp());
  std::vector<Bookmark> result;
  for (uint32_t s : slots) result.push_back(MakeBookmark(s));
  return result;
}

}  // namespace till::prog
