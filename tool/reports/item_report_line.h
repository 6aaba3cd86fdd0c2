#pragma once
// One line of an item sales report, as the ECR answers it and as its response files hold it.
#include <cstdint>
#include <string_view>

#include "common/numbers.h"

namespace till::prog {

struct TItemReportLine {
  int64_t Line = 0;  // item-lines report only
  int64_t Plu = 0;
  Currency Qty = 0;
  Currency Total = 0;
};

// Item lines: line field 2, PLU field 3 (0 when not numbers), quantity field 6, total field 13
// ('.' decimals, 0 when unreadable).
TItemReportLine ParseItemLineReport(std::string_view text);
// Item database: PLU field 2 (-1 when not a number), quantity field 11, total field 12.
TItemReportLine ParseItemReport(std::string_view text);

}  // namespace till::prog
