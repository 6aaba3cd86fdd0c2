/*
 * Holds the row defaults and the pre-post checks shared by the item pages. Field names come from
 * TPluItemFields, so each page's spellings work. Each check throws std::runtime_error with a
 * readable message at the first bad value.
 */
#include "tool/plu/plu_item_rules.h"

#include <stdexcept>
#include <string>

#include "common/numbers.h"
#include "tool/plu/plu_format.h"

namespace till::prog {

// Both bounds are inclusive. For example, with a VAT range of {0, 8}, 8 passes, while 9 fails with
// "Valid VAT is: 0 - 8".
void CheckPluRange(const MemTable& table, const char* what, const char* field, TPluRange range) {
  const int64_t v = table.AsInteger(field);
  if (v < range.Min || v > range.Max)
    throw std::runtime_error(
        PluFormat("Valid %s is: %lld - %lld", what, (long long)range.Min, (long long)range.Max));
}

void CheckPluItemValues(const MemTable& table, const TPluItemFields& fields, const TPluItemRanges& ranges) {
  if (table.AsString("Name").find(';') != std::string::npos)
    throw std::runtime_error("\";\" is not a valid symbol in item name!");
  if (table.AsString("Bar").find(';') != std::string::npos)
    throw std::runtime_error(fields.BarcodeSymbolError);
  // The price is a scaled integer. The message divides both bounds by kCurrencyScale so the limits
  // read as amounts with two decimals.
  const int64_t p = table.AsInteger(fields.Price);
  if (p < ranges.Price.Min || p > ranges.Price.Max)
    throw std::runtime_error(PluFormat("Valid Price is: %0.2f - %0.2f",
                                       double(ranges.Price.Min) / kCurrencyScale,
                                       double(ranges.Price.Max) / kCurrencyScale));
  CheckPluRange(table, "VAT", fields.Vat, ranges.Vat);
  CheckPluRange(table, "Stn", "Stn", ranges.Stn);
  CheckPluRange(table, "Grp", "Grp", ranges.Grp);
  const TPluRange type = ranges.PriceType;
  const int64_t t = table.AsInteger("PrcType");
  if (t < type.Min || t > type.Max)
    throw std::runtime_error(
        PluFormat("Valid price type is in range %lld - %lld", (long long)type.Min, (long long)type.Max));
}

// The PLU, name and barcode are left untouched.
void SetPluItemDefaults(MemTable& table, const TPluItemFields& fields) {
  table.SetInteger(fields.Vat, 1);
  table.SetInteger(fields.Price, 0);
  table.SetInteger("PrcType", 0);
  table.SetInteger("Stn", 1);
  table.SetInteger("Grp", 1);
}

}  // namespace till::prog
