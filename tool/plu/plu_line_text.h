#pragma once
// Row texts of table 0 on the item-lines models, command-file lines, and the two ways a
// barcode is cut into the ECR's high and low parts and put together again.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tool/plu/plu_line_values.h"

namespace till::prog {

// A ';'-field as a number; def when it is not one (blanks around it are allowed).
int64_t PluNumberDef(std::string_view text, int64_t def);
int PluIntDef(std::string_view text, int def);

// "0;<line>;"
std::string PluLineReadRequest(int64_t line);
// The answer {x};{line};{PLU};{name};{price};{x};{stand};{group};{VAT};{price type};{x};{high};{low};
// An answer starting with "D" carries no item: PLU -1 and nothing else. With departments the
// eighth field is the department and the group is 0.
TPluLine ParsePluLineAnswer(std::string_view answer, bool departments);
// 0;{line};{PLU};{name};{price};0;{stand};{group};{VAT};{price type};0;{high};{low};
// With departments the group field carries the department.
std::string PluLineWriteRequest(const TPluLine& v, bool departments);

// Barcode parts for the ECR: longer than 8 characters gives all but the last 8 and the last 8;
// otherwise "0" and the barcode itself ("0" when empty).
std::pair<std::string, std::string> SplitBarcodeForEcr(std::string_view bar);
// Barcode parts for a command file: 9 or more characters give all but the last 8 and the last
// 8; otherwise an empty high part and the whole barcode.
std::pair<std::string, std::string> SplitBarcodeForFile(std::string_view bar);
// The barcode of an ECR answer: empty when the low part is blank, or when both parts are only
// zeros (the ECR's way of holding no barcode); else the high part ("0" when empty) padded with
// zeros to 5 and the low part to 8.
std::string JoinEcrBarcode(std::string_view high, std::string_view low);
// The barcode of a response-file line: a non-empty high part padded to 5, a non-empty low part
// to 8.
std::string JoinFileBarcode(std::string_view high, std::string_view low);

// Command-file write line of the item-lines pages (price "0.00", empty values empty):
// W0;{line};{PLU};{name};{price};;{stand};{group};{VAT};{price type};;{high};{low};
// The pTAB pages put the price type sixth and the department eighth:
// W0;{line};{PLU};{name};{price};{price type};{stand};{department};{VAT};;;{high};{low};
struct TPluFileLine {
  std::string Line, Plu, Name, Price, Stn, Grp, Vat, PrcType, Department, Bar;
};
std::string PluLineFileWriteLine(const TPluFileLine& v, bool pTab);

}  // namespace till::prog
