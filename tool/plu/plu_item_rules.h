#pragma once
// What both item pages (the item lines and the item database) hold a row to: its defaults and
// the checks before a post. The pages spell some fields apart, so each passes its own names.
#include <cstdint>

#include "tool/shell/mem_table.h"

namespace till::prog {

struct TPluRange {
  int64_t Min = 0;
  int64_t Max = 0;
};

// The names that differ between the pages, and the text for a ';' in the barcode.
struct TPluItemFields {
  const char* Plu;
  const char* Vat;
  const char* Price;
  const char* BarcodeSymbolError;
};

// The limits the page's range operations give, taken together for the checks.
struct TPluItemRanges {
  TPluRange Vat;
  TPluRange Stn;
  TPluRange Grp;
  TPluRange Price;
  TPluRange PriceType;
};

// Fails with "Valid <what> is: <min> - <max>" when the field is out of range.
void CheckPluRange(const MemTable& table, const char* what, const char* field, TPluRange range);
// The checks that follow the PLU and the name hook: ';' in name and barcode, price, VAT,
// stand, group and price type, in that order.
void CheckPluItemValues(const MemTable& table, const TPluItemFields& fields, const TPluItemRanges& ranges);
// VAT 1, price 0, price type 0, stand 1, group 1.
void SetPluItemDefaults(MemTable& table, const TPluItemFields& fields);

}  // namespace till::prog
