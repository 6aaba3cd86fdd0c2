/*
 * Executes the command blocks delivered to one simulated ECR against its in-memory tables and
 * answers as that ECR would. The constructor fills every plain table row from the model's defaults
 * and presets. Execute dispatches on the block's first letter to reads, writes, item read-next,
 * deletes, reports and the clock. Sell feeds the sales and operator registers that Report and
 * ReadComputed later add up. Numbered item lines live in items_ only once written and are
 * otherwise derived from defaults, while database items exist only in items_. reportAt_ links a
 * report call to the "next report" polls that follow it.
 */
#include "sim/sim_ecr_tables.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <utility>

#include "common/fields.h"
#include "sim/row_text.h"

namespace till::sim {

namespace {

const std::string kError = "E;";
const std::string kNoMore = "D;";
const std::string kDone = "0;";
// The largest key a database item write accepts; keys from 1 up to this are valid PLUs.
constexpr int64_t kMaxPlu = 9999999999999999;

// Month must be 1..12. Uses the Gregorian leap rule, so 2000 is a leap year and 2100 is not;
// DaysIn(2, 2024) gives 29.
int DaysIn(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

SimEcrTables::SimEcrTables(const EcrModelLayout& model, int ecrNo)
    : model_(&model), ecrNo_(ecrNo), layouts_(model.Tables(ecrNo)), itemFields_(model.ItemFields()) {
  for (const auto& [table, layout] : layouts_) {
    auto& rows = rows_[table];
    for (int r = 1; r <= layout.rows; ++r) rows.push_back(DefaultRow(layout, r));
  }
}

// Each field's own default for the row, then the model's preset for that row overrides position by
// position. A shorter preset leaves the remaining defaults, extra preset values are dropped, and
// text presets are cut to the field's maxLen.
std::vector<std::string> SimEcrTables::DefaultRow(const EcrTableLayout& layout, int row) const {
  std::vector<std::string> values;
  for (const auto& f : layout.fields) values.push_back(f.Default(row));
  const auto preset = layout.preset.find(row);
  if (preset != layout.preset.end()) {
    for (std::size_t i = 0; i < values.size() && i < preset->second.size(); ++i) {
      const TableField& f = layout.fields[i];
      values[i] =
          f.kind == TableField::Kind::Text ? preset->second[i].substr(0, f.maxLen) : preset->second[i];
    }
  }
  return values;
}

std::vector<std::string> SimEcrTables::DefaultItem(int64_t key) const {
  std::vector<std::string> values;
  for (const auto& f : itemFields_) values.push_back(f.Default(static_cast<int>(key)));
  return values;
}

// Rows are numbered from 1. Gives nullptr for an unknown table or a row outside the table, so
// callers treat null as an "E;" answer; otherwise the pointer lets Write change the row in place.
std::vector<std::string>* SimEcrTables::Row(int table, int64_t row) {
  const auto it = rows_.find(table);
  if (it == rows_.end() || row < 1 || row > static_cast<int64_t>(it->second.size())) return nullptr;
  return &it->second[static_cast<std::size_t>(row - 1)];
}

// A stored item always wins. A database model has no implicit items, so an unknown PLU is absent;
// a line model gives the default of any line from 1 to itemCapacity.
std::optional<std::vector<std::string>> SimEcrTables::Item(int64_t key) const {
  const auto it = items_.find(key);
  if (it != items_.end()) return it->second;
  if (Database() || key < 1 || key > model_->itemCapacity) return std::nullopt;
  return DefaultItem(key);
}

// The same logical field sits at different positions in the two item layouts, e.g. price 'P' is
// field 2 of a line and field 3 of a database item.
int SimEcrTables::ItemField(char which) const {
  // Item line: PLU, name, price, -, stand, group, VAT, ...; database item: name, VAT,
  // barcode, price, price type, stand, group.
  switch (which) {
    case 'P': return Database() ? 3 : 2;
    case 'S': return Database() ? 5 : 4;
    case 'G': return Database() ? 6 : 5;
    default: return Database() ? 1 : 6;  // 'V'
  }
}

// Works on a copy so that a refused field leaves the row exactly as it was. Accept sees the
// written text and the current value and returns the value to store.
bool SimEcrTables::Overwrite(const std::vector<TableField>& layout, std::vector<std::string>& row,
                             const std::string& fields) {
  std::vector<std::string> updated = row;
  const std::vector<std::string> written = SplitFields(fields);
  // Fields past the row's last one are spare and ignored.
  for (std::size_t i = 0; i < written.size() && i < layout.size(); ++i) {
    const auto value = layout[i].Accept(written[i], updated[i]);
    if (!value) return false;
    updated[i] = *value;
  }
  row = std::move(updated);
  return true;
}

// A block starting with a digit is the ECR's poll block echoed back. Any other block is a command
// letter followed by the row text.
std::string SimEcrTables::Execute(const std::string& block) {
  if (block.empty()) return kError;
  const char letter = block.front();
  if (std::isdigit(static_cast<unsigned char>(letter))) {
    // Our own poll block sent back, with nothing after it, asks for the next report line.
    std::string data = block;
    // Drops the serial field; "1234567;" leaves nothing, while anything left over is refused.
    CutField(data, 1);
    if (!data.empty()) return kError;
    if (!reportAt_) return kNoMore;
    return Report(*reportAt_ + 1);
  }
  const std::string text = block.substr(1);
  switch (letter) {
    case 'P': printed_.push_back(text); return kDone;
    // Only a database model can delete all items; it also drops the turnover and any report in
    // progress. A line model answers "E;" and keeps everything.
    case 'Z':
      if (!text.empty()) return kError;
      if (Database()) {
        items_.clear();
        sales_.clear();
        reportAt_.reset();
      }
      return Database() ? kDone : kError;
    // Clears turnover and operator registers but keeps the items.
    case 'B':
      if (!text.empty()) return kError;
      sales_.clear();
      operatorRegs_.clear();
      reportAt_.reset();
      return kDone;
    default: break;
  }
  // The row commands need integer table and row fields; rest keeps only the fields after them,
  // which is what a write stores.
  const auto table = ParseInt64(GetField(text, 1));
  const auto row = ParseInt64(GetField(text, 2));
  if (!table || !row || FieldCount(text) < 2) return kError;
  std::string rest = text;
  CutField(rest, 1);
  CutField(rest, 1);
  const bool items = *table == 0;
  switch (letter) {
    // Tables above 99 are refused before the int cast; table 0 means the items.
    case 'R': return *table > 99 ? kError : Read(static_cast<int>(*table), *row);
    case 'W': return *table > 99 ? kError : Write(static_cast<int>(*table), *row, rest);
    case 'I': return items && Database() ? ReadItemNext(*row) : kError;
    case 'C': return items ? DeleteItem(*row) : kError;
    case 'T': return items && model_->HasReports() ? Report(*row) : kError;
    default: return kError;
  }
}

// Table 0 is the items, table 7 is the clock when the model has one (row 1 only), and tables 3,
// 10, 11 and 12 are computed from turnover on models with reports. Every other table is a stored
// plain row.
std::string SimEcrTables::Read(int table, int64_t row) {
  if (table == 0) {
    const auto item = Item(row);
    return item ? RowHead(0, row) + JoinFields(*item) : kError;
  }
  if (table == 7 && model_->clock) return row == 1 ? ReadClock() : kError;
  if (model_->HasReports() && (table == 3 || table == 10 || table == 11 || table == 12)) {
    return ReadComputed(table, row);
  }
  const auto* values = Row(table, row);
  return values ? RowHead(table, row) + JoinFields(*values) : kError;
}

// A database write needs a PLU in range and, for a new PLU, room under itemCapacity; a new item
// starts from the defaults before the written fields go over it. A line write starts from the
// stored or default line, and the result is kept in items_ either way.
std::string SimEcrTables::Write(int table, int64_t row, const std::string& fields) {
  if (table == 0) {
    if (Database()) {
      if (row < 1 || row > kMaxPlu) return kError;
      const bool known = items_.count(row) > 0;
      if (!known && static_cast<int64_t>(items_.size()) >= model_->itemCapacity) return kError;
      std::vector<std::string> item = known ? items_[row] : DefaultItem(row);
      if (!Overwrite(itemFields_, item, fields)) return kError;
      items_[row] = std::move(item);
      return RowHead(0, row);
    }
    auto item = Item(row);
    if (!item || !Overwrite(itemFields_, *item, fields)) return kError;
    items_[row] = std::move(*item);
    return RowHead(0, row);
  }
  if (table == 7 && model_->clock) return row == 1 ? WriteClock(fields) : kError;
  auto* values = Row(table, row);
  if (!values || !Overwrite(layouts_.at(table).fields, *values, fields)) return kError;
  return RowHead(table, row);
}

// lower_bound returns the given PLU itself when it exists, otherwise the next larger one; "D;"
// past the last item.
std::string SimEcrTables::ReadItemNext(int64_t plu) {
  const auto it = items_.lower_bound(plu);
  if (it == items_.end()) return kNoMore;
  return RowHead(0, it->first) + JoinFields(it->second);
}

// A database delete of an unknown PLU is refused. Erasing a line only restores its defaults, so
// any line in range succeeds. Both forms drop the key's turnover.
std::string SimEcrTables::DeleteItem(int64_t key) {
  if (Database()) {
    if (items_.erase(key) == 0) return kError;
  } else {
    if (key < 1 || key > model_->itemCapacity) return kError;
    items_.erase(key);
  }
  sales_.erase(key);
  return RowHead(0, key);
}

// Returns the first item at or after `from` that still exists and has any quantity or turnover,
// skipping the rest. reportAt_ remembers it so the next poll asks for reportAt_ + 1.
std::string SimEcrTables::Report(int64_t from) {
  for (auto it = sales_.lower_bound(std::max<int64_t>(from, 1)); it != sales_.end(); ++it) {
    const auto item = Item(it->first);
    if (!item || (it->second.qty == 0 && it->second.total == 0)) continue;
    reportAt_ = it->first;
    const std::string qty = FormatQty(it->second.qty);
    const std::string total = FormatCurrency2(it->second.total);
    const auto& v = *item;
    if (Database()) {
      // PLU, name, VAT, barcode, price, price type, stand, group, -, quantity, total.
      return RowHead(0, it->first) + JoinFields({v[0], v[1], v[2], v[3], v[4], v[5], v[6], "0", qty, total});
    }
    // Line, PLU, name, price, quantity, stand, group, VAT, price type, -, -, total.
    return RowHead(0, it->first) +
           JoinFields({v[0], v[1], v[2], qty, v[4], v[5], v[6], v[7], "0", "0", total});
  }
  // Past the end: later polls answer "D;" until a new report starts.
  reportAt_.reset();
  return kNoMore;
}

// Items are read at the time of summing, so moving an item to another stand or group also moves
// the turnover it already has.
Currency SimEcrTables::SumBy(char which, int value) const {
  const std::size_t field = static_cast<std::size_t>(ItemField(which));
  Currency total = 0;
  for (const auto& [key, s] : sales_) {
    const auto item = Item(key);
    if (item && ParseInt64((*item)[field]) == value) total += s.total;
  }
  return total;
}

// Table 3 sums by stand, 10 by group, 11 gives an operator's receipt count and total, and 12 by
// VAT group 1..8.
std::string SimEcrTables::ReadComputed(int table, int64_t row) const {
  switch (table) {
    case 3:
      if (row < 1 || row > model_->stands) return kError;
      return RowHead(table, row) + FormatCurrency2(SumBy('S', static_cast<int>(row))) + ";";
    case 10:
      if (row < 1 || row > model_->groups) return kError;
      return RowHead(table, row) + FormatCurrency2(SumBy('G', static_cast<int>(row))) + ";";
    case 11: {
      if (row < 1 || row > model_->operators) return kError;
      const auto it = operatorRegs_.find(static_cast<int>(row));
      const OperatorRegs regs = it == operatorRegs_.end() ? OperatorRegs{} : it->second;
      return RowHead(table, row) + std::to_string(regs.receipts) + ";" + FormatCurrency2(regs.total) + ";";
    }
    default: {
      // ECR registers: quantity and turnover by VAT group, with the group's letter.
      if (row < 1 || row > 8) return kError;
      const std::size_t vat = static_cast<std::size_t>(ItemField('V'));
      int64_t qty = 0;
      Currency total = 0;
      for (const auto& [key, s] : sales_) {
        const auto item = Item(key);
        if (!item || ParseInt64((*item)[vat]) != row) continue;
        qty += s.qty;
        total += s.total;
      }
      // VAT row 1 reads 'A', row 8 reads 'H'.
      const std::string letter(1, static_cast<char>('A' + row - 1));
      return RowHead(table, row) + JoinFields({FormatQty(qty), FormatCurrency2(total), letter});
    }
  }
}

// Converts the host's local broken-down time with timegm, giving local time counted as if it were
// UTC. ReadClock can then use gmtime_r to get the local fields back unchanged, and the offset
// shifts them.
std::time_t SimEcrTables::EcrTime() const {
  const std::time_t now = now_ ? now_() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return timegm(&local) + clockOffset_;
}

std::string SimEcrTables::ReadClock() const {
  const std::time_t t = EcrTime();
  std::tm ecr{};
  gmtime_r(&t, &ecr);
  char buf[64];
  // For 5 March 2024 at 09:07 the answer is "7;1;05;03;24;09;07;".
  std::snprintf(buf, sizeof buf, "7;1;%.2d;%.2d;%.2d;%.2d;%.2d;", ecr.tm_mday, ecr.tm_mon + 1,
                ecr.tm_year % 100, ecr.tm_hour, ecr.tm_min);
  return buf;
}

// Reads day, month, two-digit year, hour and minute, each checked by the table 7 field layout with
// an empty current value. Any refused or non-integer field answers "E;".
std::string SimEcrTables::WriteClock(const std::string& fields) {
  int64_t v[5];
  const auto& layout = layouts_.at(7).fields;
  for (int i = 0; i < 5; ++i) {
    const auto value = layout[static_cast<std::size_t>(i)].Accept(GetField(fields, i + 1), "");
    const auto number = value ? ParseInt64(*value) : std::nullopt;
    if (!number) return kError;
    v[i] = *number;
  }
  const int year = 2000 + static_cast<int>(v[2]);
  // Catches days the field ranges let through, e.g. 30 February or 29 February 2023.
  if (v[0] > DaysIn(static_cast<int>(v[1]), year)) return kError;
  std::tm set{};
  set.tm_mday = static_cast<int>(v[0]);
  set.tm_mon = static_cast<int>(v[1]) - 1;
  set.tm_year = year - 1900;
  set.tm_hour = static_cast<int>(v[3]);
  set.tm_min = static_cast<int>(v[4]);
  // Adds the gap between the requested time and the ECR's current time. If the ECR shows 10:00 and
  // 10:05 is written, the offset grows by 300, and later reads run on from 10:05.
  clockOffset_ += timegm(&set) - EcrTime();
  return RowHead(7, 1);
}

// Fails for a missing item or an operator outside 1..operators; each successful sale counts as one
// receipt for the operator.
bool SimEcrTables::Sell(int64_t key, int64_t qtyThousandths, int operatorNo) {
  const auto item = Item(key);
  if (!item || operatorNo < 1 || operatorNo > model_->operators) return false;
  if (!Database() && ParseInt64((*item)[0]).value_or(0) <= 0) return false;  // an empty line
  const Currency price = ParseCurrency((*item)[static_cast<std::size_t>(ItemField('P'))]).value_or(0);
  // Rounds half up from thousandths. With the price 19900 (1.99) and quantity 1500: (29850000 +
  // 500) / 1000 = 29850.
  const Currency total = (price * qtyThousandths + 500) / 1000;
  Sales& s = sales_[key];
  s.qty += qtyThousandths;
  s.total += total;
  OperatorRegs& regs = operatorRegs_[operatorNo];
  ++regs.receipts;
  regs.total += total;
  return true;
}

}  // namespace till::sim
