/*
 * Splits, joins and parses the ';'-terminated field texts of rows, with strict whole-number
 * parsing and quantities shown with three fixed decimals.
 */
#include "sim/row_text.h"

#include <charconv>
#include <cstdio>

namespace till::sim {

std::optional<int64_t> ParseInt64(std::string_view s) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Leading spaces, a '+' sign or any trailing text all fail: "12a" and " 12" give nullopt.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::vector<std::string> SplitFields(std::string_view s) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // Text after the last ';' is dropped and empty fields are kept: "a;;b" gives "a" and "".
  for (std::size_t semi = s.find(';'); semi != std::string_view::npos; semi = s.find(';', start)) {
    fields.emplace_back(s.substr(start, semi - start));
    start = semi + 1;
  }
  return fields;
}

std::string JoinFields(const std::vector<std::string>& fields) {
  std::string text;
  for (const auto& f : fields) text += f + ";";
  return text;
}

std::string RowHead(int64_t table, int64_t row) {
  return std::to_string(table) + ";" + std::to_string(row) + ";";
}

std::string FormatQty(int64_t thousandths) {
  const bool negative = thousandths < 0;
  const int64_t v = negative ? -thousandths : thousandths;
  char buf[40];
  // The sign is written apart from the digits: -1500 gives "-1.500", and 5 gives "0.005".
  std::snprintf(buf, sizeof buf, "%s%lld.%03lld", negative ? "-" : "", static_cast<long long>(v / 1000),
                static_cast<long long>(v % 1000));
  return buf;
}

}  // namespace till::sim
