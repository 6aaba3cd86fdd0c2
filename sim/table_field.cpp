/*
 * Builds TableField descriptions through four factory functions, each setting a kind with its
 * limits and default, and then applies them. Default turns the stored default into one row's text.
 * Accept decides what a write leaves stored, or returns nullopt when the write is refused. Integer
 * and Amount writes are trimmed of spaces and range-checked, and an empty one keeps the stored
 * value. Text and Hex writes are taken untrimmed.
 */
#include "sim/table_field.h"

#include <cctype>
#include <charconv>
#include <utility>

#include "common/numbers.h"

namespace till::sim {

TableField TableField::Text(std::size_t maxLen, std::string def) {
  TableField f;
  f.kind = Kind::Text;
  f.maxLen = maxLen;
  f.def = std::move(def);
  return f;
}

TableField TableField::Int(int64_t min, int64_t max, std::string def) {
  TableField f;
  f.kind = Kind::Integer;
  f.min = min;
  f.max = max;
  f.def = std::move(def);
  return f;
}

TableField TableField::Money(int64_t minHundredths, int64_t maxHundredths, std::string def) {
  TableField f;
  f.kind = Kind::Amount;
  f.min = minHundredths;
  f.max = maxHundredths;
  f.def = std::move(def);
  return f;
}

TableField TableField::HexDigits(std::size_t count) {
  TableField f;
  f.kind = Kind::Hex;
  f.maxLen = count;
  f.def = std::string(count, '0');
  return f;
}

std::string TableField::Default(int row) const {
  std::string text = def;
  const std::size_t at = text.find("{n}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(row));
  // Only Text defaults are cut to maxLen, and only after the row number is put in, so a long row
  // number can shorten the text; other kinds keep the whole default.
  if (kind == Kind::Text && text.size() > maxLen) text.resize(maxLen);
  return text;
}

namespace {

// Strips only the space character from both ends, not tabs or other whitespace.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> TableField::Accept(std::string_view written, const std::string& stored) const {
  switch (kind) {
    // Text ignores what was stored. An empty write stores an empty string, and a longer one keeps
    // its first maxLen bytes.
    case Kind::Text: return std::string(written.substr(0, maxLen));
    case Kind::Integer: {
      const std::string_view t = Trimmed(written);
      if (t.empty()) return stored;
      int64_t v = 0;
      // from_chars accepts no '+' sign and no inner spaces, and it reports overflow through ec, so
      // each of these is refused. A write such as "007" is stored back as "7".
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (ec != std::errc() || end != t.data() + t.size() || v < min || v > max) return std::nullopt;
      return std::to_string(v);
    }
    case Kind::Amount: {
      const std::string_view t = Trimmed(written);
      if (t.empty()) return stored;
      // The parsed value is brought to hundredths below by moving it 50 away from zero and
      // dividing by 100, which rounds half away from zero: 1250 gives 13 and -1249 gives -12. Text
      // it cannot parse is refused.
      const auto v = ParseCurrency(t);
      if (!v) return std::nullopt;
      // Kept in hundredths, as the ECR prints it.
      const Currency hundredths = (*v >= 0 ? *v + 50 : *v - 50) / 100;
      if (hundredths < min || hundredths > max) return std::nullopt;
      // Multiplying back by 100 before formatting means the stored text shows the rounded value,
      // not the one written.
      return FormatCurrency2(hundredths * 100);
    }
    case Kind::Hex: {
      // No trimming here: the write must have exactly maxLen characters, each a hex digit, and
      // lower-case digits are stored in upper case.
      if (written.size() != maxLen) return std::nullopt;
      std::string digits;
      for (const char c : written) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      return digits;
    }
  }
  // Reached only for a kind value outside the four handled in the switch.
  return std::nullopt;
}

}  // namespace till::sim
