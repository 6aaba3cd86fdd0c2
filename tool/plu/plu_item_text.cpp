/*
 * Turns items into the ECR's semicolon-separated texts and back, for both the live link and the
 * command and response files. The parsers never fail. A field that is not a number takes a fixed
 * default, field by field.
 */
#include "tool/plu/plu_item_text.h"

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/plu/plu_line_text.h"

namespace till::prog {

// For example, PLU 42 gives "0;42;".
std::string PluItemKeyRequest(int64_t plu) { return "0;" + std::to_string(plu) + ";"; }

TPluItem ParsePluItemAnswer(std::string_view answer) {
  TPluItem v;
  // An answer starting with 'D' sets only the PLU, to kNoItemPlu, and every other field keeps
  // TPluItem's defaults.
  if (!answer.empty() && answer.front() == 'D') {
    v.Plu = kNoItemPlu;
    return v;
  }
  v.Plu = PluNumberDef(GetField(answer, 2), kNoItemPlu);
  v.Name = GetField(answer, 3);
  v.Vat = PluIntDef(GetField(answer, 4), 2);
  v.Bar = GetField(answer, 5);
  v.Price = ParseCurrency(GetField(answer, 6)).value_or(0);
  v.PrcType = PluIntDef(GetField(answer, 7), 0);
  v.Stn = PluIntDef(GetField(answer, 8), 1);
  v.Grp = PluIntDef(GetField(answer, 9), 1);
  return v;
}

std::string PluItemWriteRequest(const TPluItem& v) {
  // The text ends with an empty field before the final ';', and the price is formatted by
  // FormatCurrency2.
  return "0;" + std::to_string(v.Plu) + ";" + v.Name + ";" + std::to_string(v.Vat) + ";" + v.Bar + ";" +
         FormatCurrency2(v.Price) + ";" + std::to_string(v.PrcType) + ";" + std::to_string(v.Stn) + ";" +
         std::to_string(v.Grp) + ";;";
}

std::string PluItemFileWriteLine(const TPluItemFileLine& v) {
  return "W0;" + v.Plu + ";" + v.Name + ";" + v.Vat + ";" + v.Bar + ";" + v.Price + ";;" + v.PrcType + ";" +
         v.Stn + ";" + v.Grp + ";";
}

// Field 7 is skipped. The price type comes from field 8 and defaults to 1 here, where
// ParsePluItemAnswer defaults it to 0.
TPluItem ParsePluItemResponseLine(std::string_view line) {
  TPluItem v;
  v.Plu = PluNumberDef(GetField(line, 2), 1);
  v.Name = GetField(line, 3);
  v.Vat = PluIntDef(GetField(line, 4), 2);
  v.Bar = GetField(line, 5);
  v.Price = ParseCurrency(GetField(line, 6)).value_or(0);
  v.PrcType = PluIntDef(GetField(line, 8), 1);
  v.Stn = PluIntDef(GetField(line, 9), 1);
  v.Grp = PluIntDef(GetField(line, 10), 1);
  return v;
}

}  // namespace till::prog
