/*
 * Reads the item sales reports into a memory table: one worker walks item lines, the other walks
 * PLUs. Each asks ServerReportMode once. In mode 0 it sends a start request only for the first row
 * and "next" commands after that. In any other mode it asks again from the following line or PLU
 * each time. Rows without a positive quantity and total are skipped.
 */
#include "tool/reports/ecr_get_items_report_threads.h"

#include "tool/tables/page_helpers.h"
#include "tool/tables/table_thread.h"

namespace till::prog {

void AppendItemReportRow(MemTable& table, const TItemReportLine& r) {
  table.Append();
  table.SetInteger("Plu", r.Plu);
  table.SetValue("Qty", FieldValue::Number(r.Qty));
  table.SetValue("Total", FieldValue::Number(r.Total));
  table.Post();
}

void TEcrGetItemsReportThread_2::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  const int mode = ServerReportMode(*Commands);
  int64_t line = 1;
  for (bool first = true; !Terminated(); first = false) {
    SetStatus(FormatNumber("Report item line %d", line), line, 0);
    const TItemReportLine r =
        mode != 0 || first ? Commands->ReportItemLine(line) : Commands->NextReportItemLine();
    line = r.Line;
    // Line -1, from an answer starting with 'D', or any line below 1 ends the walk.
    if (line < 1) return;
    if (r.Plu > 0 && r.Qty > 0 && r.Total > 0) AppendItemReportRow(*Table, r);
    ++line;
  }
}

void TEcrGetItemsReportThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  const int mode = ServerReportMode(*Commands);
  int64_t plu = 1;
  for (bool first = true; !Terminated(); first = false) {
    SetStatus(FormatNumber("Read report of item %d", plu));
    const TItemReportLine r = mode != 0 || first ? Commands->ReportItem(plu) : Commands->NextReportItem();
    // PLU -1 from a 'D' answer, or any PLU of 0 or less, ends the walk.
    if (r.Plu <= 0) return;
    plu = r.Plu;
    if (r.Qty > 0 && r.Total > 0) AppendItemReportRow(*Table, r);
    ++plu;
  }
}

}  // namespace till::prog
