/*
 * Converts the alternative-currency rate between the ECR's form, a decimal-point position plus
 * digits, and the text the page shows. CheckAltCurrencyRate normalises a typed rate, and
 * AltCurrencyFieldsText builds the row text for writing, with the rate row going through
 * AltCurrencyRateFields. Utf8Mid takes the currency codes out of a header line by character, not
 * by byte.
 */
#include "tool/tables/one_row_alt_currency_rate.h"

#include <cstdio>

#include "tool/shell/field_text.h"
#include "tool/tables/one_row_row_text.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr std::size_t kRateDigits = 6;
constexpr int kMaxPointPosition = 5;

std::string WithoutPoints(std::string_view rate) {
  std::string digits;
  for (char c : rate)
    if (c != '.') digits += c;
  return digits;
}

// Characters of a UTF-8 text from the 0-based character `from`, at most n of them.
std::string Utf8Mid(std::string_view text, std::size_t from, std::size_t n) {
  std::size_t chars = 0, start = text.size(), end = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) do not start a character, so chars counts characters,
    // not bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars == from) start = i;
    if (chars == from + n) {
      end = i;
      break;
    }
    ++chars;
  }
  // When from lies beyond the text, start stays at text.size() and the result is empty.
  return start >= end ? std::string() : std::string(text.substr(start, end - start));
}

}  // namespace

std::string FormatAltCurrencyRate(int p, int d) {
  char digits[32];
  // "%.6d" pads with leading zeros to six digits: 1500 becomes "001500".
  std::snprintf(digits, sizeof digits, "%.6d", d);
  std::string rate = digits;
  // A position of 0 or above 5 leaves the digits without a point.
  if (p >= 1 && p <= kMaxPointPosition) rate.insert(std::size_t(p), ".");
  return rate;
}

std::string AltCurrencyRateFields(std::string_view rate) {
  const auto point = rate.find('.');
  // p is the offset of the first '.': "1.50000" gives "1;150000;;", and "150000" gives
  // "0;150000;;".
  const std::size_t p = point == std::string_view::npos ? 0 : point;
  return std::to_string(p) + ';' + WithoutPoints(rate) + ";;";
}

std::string CheckAltCurrencyRate(std::string_view rate) {
  if (TrimText(rate).empty()) return std::string(rate);
  std::string typed(rate);
  // ".5" becomes "0.5", so the point always follows at least one integer digit.
  if (typed.front() == '.') typed.insert(0, "0");
  const auto point = typed.find('.');
  // Without a '.' every digit is an integer digit; putting the '.' in front of them would
  // make the ECR read a rate below 1.
  const std::size_t p = point == std::string::npos ? typed.size() : point;
  std::string digits = WithoutPoints(typed);
  // The original text is returned, so a leading '.' stays without the added 0.
  if (digits.size() >= kRateDigits) return std::string(rate);
  digits.append(kRateDigits - digits.size(), '0');
  // "1.5": p = 1, digits "15" padded to "150000", giving "1.50000"; "2": p = 1, giving "2.00000".
  digits.insert(p, ".");
  return digits;
}

std::string AltCurrencyCode(std::string_view headerLine, int selector) {
  if (selector == 0) return Utf8Mid(headerLine, 0, 3);
  if (selector == 1) return Utf8Mid(headerLine, 3, 3);
  return {};
}

std::string MainCurrencyDescription(std::string_view code) { return "Main currency: " + std::string(code); }

std::string AltCurrencyFieldsText(const MemTable& table) {
  std::string text;
  for (Bookmark b : table.Bookmarks()) {
    const FieldValue& fieldNo = table.ValueAt(b, table.FieldIndex("FieldNo"));
    // The rate row is found by FieldNo 3; its fields already end in ";;", while each other row
    // gets one ';'. Rows come out in bookmark order.
    if (fieldNo.AsNumber() == 3)
      text += AltCurrencyRateFields(table.ValueAt(b, table.FieldIndex("Value")).AsText());
    else
      text += OneRowFieldText(table, b) + ';';
  }
  return text;
}

}  // namespace till::prog
