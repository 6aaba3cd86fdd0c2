/*
 * Parses and builds the ECR's item-line texts and their command-file lines. It also converts
 * barcodes between a single string and the high/low pair that line texts carry. Number parsing
 * allows blanks around a value but nothing else, and it returns the caller's default instead of
 * failing.
 */
#include "tool/plu/plu_line_text.h"

#include <charconv>
#include <limits>

#include "common/fields.h"
#include "tool/link/ecr_common_commands.h"

namespace till::prog {
namespace {

// Strips only spaces and tabs, at both ends.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Pads with leading zeros up to the width, and never shortens a longer string.
std::string PadLeft(std::string_view s, std::size_t width) {
  std::string out(s);
  if (out.size() < width) out.insert(0, width - out.size(), '0');
  return out;
}

// Also true for an empty or blank string.
bool OnlyZeros(std::string_view s) {
  s = Trim(s);
  for (char c : s)
    if (c != '0') return false;
  return true;
}

}  // namespace

// After trimming, one leading '+' is dropped, and all of the rest must parse as a number. For
// example, " +12 " gives 12, while "12a", an empty string and a value beyond int64 all give def.
int64_t PluNumberDef(std::string_view text, int64_t def) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return def;
  return v;
}

// Also returns def when the number fits int64 but not int.
int PluIntDef(std::string_view text, int def) {
  const int64_t v = PluNumberDef(text, def);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
  return static_cast<int>(v);
}

std::string PluLineReadRequest(int64_t line) { return "0;" + std::to_string(line) + ";"; }

// Fields 6 and 11 are not read. Field 8 goes to the department or to the group, depending on
// departments.
TPluLine ParsePluLineAnswer(std::string_view answer, bool departments) {
  TPluLine v;
  if (!answer.empty() && answer.front() == 'D') {
    v.Plu = kNoItemPlu;
    return v;
  }
  v.Line = PluNumberDef(GetField(answer, 2), 0);
  v.Plu = PluNumberDef(GetField(answer, 3), 0);
  v.Name = GetField(answer, 4);
  v.Price = ParseCurrency(GetField(answer, 5)).value_or(0);
  v.Stn = PluIntDef(GetField(answer, 7), 0);
  if (departments)
    v.Department = PluIntDef(GetField(answer, 8), 0);
  else
    v.Grp = PluIntDef(GetField(answer, 8), 0);
  v.Vat = PluIntDef(GetField(answer, 9), 0);
  v.PrcType = PluIntDef(GetField(answer, 10), 0);
  v.BarHigh = GetField(answer, 12);
  v.BarLow = GetField(answer, 13);
  return v;
}

std::string PluLineWriteRequest(const TPluLine& v, bool departments) {
  const int group = departments ? v.Department : v.Grp;
  // Fixed zeros are written into fields 6 and 11.
  return "0;" + std::to_string(v.Line) + ";" + std::to_string(v.Plu) + ";" + v.Name + ";" +
         FormatCurrency2(v.Price) + ";0;" + std::to_string(v.Stn) + ";" + std::to_string(group) + ";" +
         std::to_string(v.Vat) + ";" + std::to_string(v.PrcType) + ";0;" + v.BarHigh + ";" + v.BarLow + ";";
}

// A barcode longer than 8 characters is split so the last 8 are the low part and the rest the high
// part. For example, "1234567890123" gives "12345" and "67890123". Up to 8 characters gives a high
// part of "0" and the barcode as the low part, or "0" when the barcode is empty.
std::pair<std::string, std::string> SplitBarcodeForEcr(std::string_view bar) {
  if (bar.size() > 8)
    return {std::string(bar.substr(0, bar.size() - 8)), std::string(bar.substr(bar.size() - 8))};
  return {"0", bar.empty() ? std::string("0") : std::string(bar)};
}

// Splits the same way from 9 characters on. Shorter barcodes give an empty high part and the
// barcode, possibly empty, as the low part.
std::pair<std::string, std::string> SplitBarcodeForFile(std::string_view bar) {
  if (bar.size() >= 9)
    return {std::string(bar.substr(0, bar.size() - 8)), std::string(bar.substr(bar.size() - 8))};
  return {"", std::string(bar)};
}

std::string JoinEcrBarcode(std::string_view high, std::string_view low) {
  // Gives no barcode when the low part is blank or both parts are all zeros. Otherwise the high
  // part is padded to 5 and the low part to 8, so "0" and "123" give "0000000000123".
  if (Trim(low).empty() || (OnlyZeros(high) && OnlyZeros(low))) return "";
  return PadLeft(high.empty() ? std::string_view("0") : high, 5) + PadLeft(low, 8);
}

std::string JoinFileBarcode(std::string_view high, std::string_view low) {
  // Pads only the parts that are present, so an empty high part leaves just the padded low part.
  return (high.empty() ? std::string() : PadLeft(high, 5)) + (low.empty() ? std::string() : PadLeft(low, 8));
}

std::string PluLineFileWriteLine(const TPluFileLine& v, bool pTab) {
  const auto [high, low] = SplitBarcodeForFile(v.Bar);
  std::string s = "W0;" + v.Line + ";" + v.Plu + ";" + v.Name + ";" + v.Price + ";";
  // The pTab layout puts the price type straight after the price and the department where the
  // group goes. The other layout leaves that place empty and moves the price type after VAT.
  if (pTab)
    s += v.PrcType + ";" + v.Stn + ";" + v.Department + ";" + v.Vat + ";;;";
  else
    s += ";" + v.Stn + ";" + v.Grp + ";" + v.Vat + ";" + v.PrcType + ";;";
  return s + high + ";" + low + ";";
}

}  // namespace till::prog
