// The tables file's records of one ECR: written from its state, applied to it.
#include <sstream>

#include "common/numbers.h"
#include "sim/row_text.h"
#include "sim/sim_ecr_tables.h"

namespace till::sim {

// Writes only what differs from a fresh ECR: changed plain rows, every database item (a database
// has no defaults), changed item lines, all turnover and operator registers, and a clock offset
// other than zero.
void SimEcrTables::Save(std::ostream& out) const {
  for (const auto& [table, rows] : rows_) {
    const EcrTableLayout& layout = layouts_.at(table);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      if (rows[i] != DefaultRow(layout, row))
        out << "row " << table << " " << row << " " << JoinFields(rows[i]) << "\n";
    }
  }
  for (const auto& [key, item] : items_) {
    if (Database() || item != DefaultItem(key)) out << "item " << key << " " << JoinFields(item) << "\n";
  }
  for (const auto& [key, s] : sales_) {
    out << "sales " << key << " " << FormatQty(s.qty) << " " << FormatCurrency2(s.total) << "\n";
  }
  for (const auto& [op, regs] : operatorRegs_) {
    out << "operator " << op << " " << regs.receipts << " " << FormatCurrency2(regs.total) << "\n";
  }
  if (clockOffset_ != 0) out << "clock " << clockOffset_ << "\n";
}

// Row and item records go through Write, so loading applies the same checks as a command would. A
// "row" must name a stored plain table, not 0 or 7; an "item" record has no table word and always
// means table 0.
std::string SimEcrTables::ApplyRecord(const std::string& line) {
  std::istringstream in(line);
  std::string kind;
  in >> kind;
  auto word = [&in]() {
    std::string w;
    in >> w;
    return w;
  };
  auto restOfLine = [&in]() {
    std::string rest;
    std::getline(in, rest);
    if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    return rest;
  };
  if (kind == "row" || kind == "item") {
    const auto table = kind == "row" ? ParseInt64(word()) : std::optional<int64_t>(0);
    const auto row = ParseInt64(word());
    if (!table || !row || *table > 99) return "bad " + kind + " record";
    const bool plain = *table != 0 && *table != 7 && Row(static_cast<int>(*table), *row) != nullptr;
    if (kind == "row" && !plain) return "no table " + std::to_string(*table) + " row " + std::to_string(*row);
    const std::string answer = Write(static_cast<int>(*table), *row, restOfLine());
    return answer == std::string("E;") ? "the ECR refuses this " + kind : "";
  }
  if (kind == "sales") {
    const auto key = ParseInt64(word());
    const auto qty = ParseCurrency(word());
    const auto total = ParseCurrency(word());
    if (!key || !qty || !total || !Item(*key)) return "bad sales record";
    // The quantity is read as a Currency amount, which holds ten-thousandths, so dividing by 10
    // gives thousandths: "1.500" becomes 15000, then 1500.
    sales_[*key] = Sales{*qty / 10, *total};
    return "";
  }
  if (kind == "operator") {
    const auto op = ParseInt64(word());
    const auto receipts = ParseInt64(word());
    const auto total = ParseCurrency(word());
    if (!op || !receipts || !total || *op < 1 || *op > model_->operators) return "bad operator record";
    operatorRegs_[static_cast<int>(*op)] = OperatorRegs{*receipts, *total};
    return "";
  }
  if (kind == "clock") {
    const auto offset = ParseInt64(word());
    if (!offset) return "bad clock record";
    clockOffset_ = *offset;
    return "";
  }
  return "unknown record " + kind;
}

}  // namespace till::sim
