#include "sim/command_file_lines.h"

#include <vector>

#include "common/fields.h"
#include "sim/row_text.h"

namespace till::sim {

namespace {

// Field positions in a row text that starts with the table number.
constexpr int kItemSpare = 7;        // database item: the spare field after the price
constexpr int kLinePriceTypeIn = 6;  // item line with departments: the price type as written
constexpr int kLinePriceType = 10;   // item line: the price type as the ECR keeps it

}  // namespace

std::string CommandFileLines::Block(const std::string& line) const {
  if (line.empty() || line[0] != 'W') return line;
  std::string text = line.substr(1);
  const auto table = ParseInt64(GetField(text, 1));
  if (!table) return line;
  if (*table == 0 && Database()) {
    CutField(text, kItemSpare);
  } else if (*table == 0 && model_->departmentLines) {
    // The ECR takes the price type from the sixth field; the field it keeps there is left as
    // it was.
    std::vector<std::string> fields = SplitFields(text);
    if (fields.size() >= kLinePriceType) {
      fields[kLinePriceType - 1] = fields[kLinePriceTypeIn - 1];
      fields[kLinePriceTypeIn - 1].clear();
      text = JoinFields(fields) + text.substr(text.rfind(';') + 1);
    }
  } else if (PlainRow(static_cast<int>(*table))) {
    InsertField(text, "1", 2);
  }
  return "W" + text;
}

std::string CommandFileLines::Response(char letter, const std::string& answer) const {
  if (letter != 'R' && letter != 'I') return answer;
  const auto table = ParseInt64(GetField(answer, 1));
  if (!table) return answer;
  std::string line = answer;
  if (*table == 0 && Database()) {
    InsertField(line, "", kItemSpare);
  } else if (PlainRow(static_cast<int>(*table))) {
    CutField(line, 2);
  }
  return line;
}

}  // namespace till::sim
