/*
 * Turns one ';'-separated report answer into a TItemReportLine, using fixed field positions for
 * each of the two report kinds.
 */
#include "tool/reports/item_report_line.h"

#include "common/fields.h"
#include "tool/plu/plu_line_text.h"

namespace till::prog {
namespace {

// Reads field k as an amount; an unreadable amount becomes 0.
Currency AmountField(std::string_view text, int k) { return ParseCurrency(GetField(text, k)).value_or(0); }

}  // namespace

TItemReportLine ParseItemLineReport(std::string_view text) {
  TItemReportLine r;
  r.Line = PluNumberDef(GetField(text, 2), 0);
  r.Plu = PluNumberDef(GetField(text, 3), 0);
  r.Qty = AmountField(text, 6);
  r.Total = AmountField(text, 13);
  return r;
}

TItemReportLine ParseItemReport(std::string_view text) {
  TItemReportLine r;
  // A PLU that is not a number gives -1, which ends the PLU walk just as a 'D' answer does.
  r.Plu = PluNumberDef(GetField(text, 2), -1);
  r.Qty = AmountField(text, 11);
  r.Total = AmountField(text, 12);
  return r;
}

}  // namespace till::prog
