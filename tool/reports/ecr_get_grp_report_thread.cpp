/*
 * Reads a totals-by-number report: rows 1, 2, ... of the thread's ECR table, each giving one row
 * of the number and its total. ForEachEcrRow decides when the walk stops.
 */
#include "tool/reports/ecr_get_grp_report_thread.h"

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr std::size_t kMaxRowText = 255;

}  // namespace

void TEcrGetGrpReportThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  // Amounts are read with '.' whatever the user's locale: ParseCurrency never consults it.
  ForEachEcrRow(*this, [this](int i) {
    SetStatus(FormatNumber(statusText_, i), i, 0);
    const std::string values = Commands->ReadTableRow(tableNo_, i, kMaxRowText);
    Table->Append();
    Table->SetInteger(numberField_, i);
    // The total is field 1 of the row; an unreadable amount is stored as 0 rather than failing the
    // read.
    Table->SetValue("Total", FieldValue::Number(ParseCurrency(GetField(values, 1)).value_or(0)));
    Table->Post();
  });
}

}  // namespace till::prog
