#pragma once
// Row texts of the item database (table 0 of the database models) and its command-file lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "tool/plu/plu_line_values.h"

namespace till::prog {

// "0;<PLU>;": the read (the ECR answers with this item or the next one it holds) and the delete.
std::string PluItemKeyRequest(int64_t plu);
// {x};{PLU};{name};{VAT};{barcode};{price};{price type};{stand};{group};... Fields that are not
// numbers count as PLU -1, VAT 2, price 0, price type 0, stand 1, group 1; an answer starting
// with "D" carries no item (PLU -1).
TPluItem ParsePluItemAnswer(std::string_view answer);
// 0;{PLU};{name};{VAT};{barcode};{price};{price type};{stand};{group};;
std::string PluItemWriteRequest(const TPluItem& v);

// Command-file lines (price "0.00", empty values empty):
// W0;{PLU};{name};{VAT};{barcode};{price};;{price type};{stand};{group};
struct TPluItemFileLine {
  std::string Plu, Name, Vat, Bar, Price, PrcType, Stn, Grp;
};
std::string PluItemFileWriteLine(const TPluItemFileLine& v);
// A response line {x};{PLU};{name};{VAT};{barcode};{price};{x};{price type};{stand};{group};
// Fields that are not numbers count as PLU 1, VAT 2, price 0, price type 1, stand 1, group 1.
TPluItem ParsePluItemResponseLine(std::string_view line);

}  // namespace till::prog
