/*
 * Turns a field value into a grid cell's text. A display format such as "0.00" yields a count of
 * decimals. Currency values (four implied decimals) and Integer or LargeInt values are then
 * formatted with integer arithmetic. A null value gives an empty cell, and other types or formats
 * fall back to the field's text with '.' as the decimal separator.
 */
#include "tool/gui/grid_display_format.h"

#include <cstdlib>

#include "tool/shell/field_text.h"

namespace till::prog {
namespace {

// Decimals of a "0.00"-style format; -1 when the format has none of that form.
int FormatDecimals(const std::string& format) {
  if (format.empty()) return -1;
  const auto dot = format.find('.');
  // When there is no dot, a format containing '0' means zero decimals, and a format without any
  // '0', such as "#", gives -1 and therefore the field's own text.
  if (dot == std::string::npos) return format.find('0') != std::string::npos ? 0 : -1;
  int decimals = 0;
  for (std::size_t i = dot + 1; i < format.size() && (format[i] == '0' || format[i] == '#'); ++i) ++decimals;
  return decimals;
}

// value / 10^scale shown with the given decimals, rounded half away from zero.
std::string FixedText(int64_t value, int scale, int decimals) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  uint64_t unit = 1;
  for (int i = 0; i < scale; ++i) unit *= 10;
  uint64_t fractionUnit = 1;
  for (int i = 0; i < decimals; ++i) fractionUnit *= 10;
  uint64_t whole = magnitude / unit;
  uint64_t rest = magnitude % unit;
  uint64_t fraction;
  if (decimals <= scale) {
    uint64_t step = unit / fractionUnit;
    // Half a step is added before dividing so the result rounds. For example, Currency 12345 with
    // two decimals has step 100, and (2345+50)/100 = 23, which gives "1.23". A fraction that
    // reaches fractionUnit carries into whole.
    fraction = (rest + step / 2) / step;
    if (fraction >= fractionUnit) {
      fraction -= fractionUnit;
      ++whole;
    }
  } else {
    fraction = rest * (fractionUnit / unit);
  }
  // This check keeps a negative value that rounds to zero from showing as "-0".
  std::string text = (negative && (whole || fraction)) ? "-" : "";
  text += std::to_string(whole);
  if (decimals > 0) {
    std::string digits = std::to_string(fraction);
    // The fraction is padded with leading zeros, so a fraction of 5 with two decimals becomes
    // ".05".
    text += "." + std::string(std::size_t(decimals) - digits.size(), '0') + digits;
  }
  return text;
}

}  // namespace

std::string CellEditText(FieldType type, const FieldValue& value) {
  return FormatFieldText(type, value, '.');
}

std::string FormatCellText(FieldType type, const FieldValue& value, const std::string& displayFormat) {
  if (value.IsNull()) return "";
  const int decimals = FormatDecimals(displayFormat);
  if (decimals >= 0 && value.IsNumber()) {
    if (type == FieldType::Currency) return FixedText(value.AsNumber(), 4, decimals);
    if (type == FieldType::Integer || type == FieldType::LargeInt)
      return FixedText(value.AsNumber(), 0, decimals);
  }
  return CellEditText(type, value);
}

}  // namespace till::prog
