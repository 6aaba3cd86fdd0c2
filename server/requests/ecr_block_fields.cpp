/*
 * Helpers for the fields of ECR blocks: a strict whole-number reader, a rewrite that puts "0" in
 * an empty field, and conversion between amounts in hundredths and text with a decimal point.
 */
#include "server/requests/ecr_block_fields.h"

#include <charconv>

#include "common/fields.h"

namespace till::hub {

std::optional<int64_t> ReadDecimal(std::string_view text) {
  // std::from_chars takes a leading '-' but not a '+', so a plus sign is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void NormaliseField(std::string& b, int k) {
  std::string v = CutField(b, k);
  if (v.empty()) v.push_back('0');
  InsertField(b, v, k);
}

std::string AddDecimalPoint(std::string_view v) {
  if (v.empty() || v.find('.') != std::string_view::npos) return std::string(v);
  std::string sign;
  if (v.front() == '-' || v.front() == '+') {
    sign = v.front();
    v.remove_prefix(1);
  }
  // Hundredths: a single digit is 0.0d, not 0.d.
  std::string digits(v);
  // Padding keeps two digits after the point: "5" becomes "05", then ".05".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  digits.insert(digits.size() - 2, 1, '.');
  return sign + digits;
}

std::string DropDecimalPoint(std::string_view v) {
  std::string s(v);
  if (const auto dot = s.find('.'); dot != std::string::npos) s.erase(dot, 1);
  return s;
}

}  // namespace till::hub
