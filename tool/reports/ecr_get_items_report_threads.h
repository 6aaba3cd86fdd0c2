#pragma once
// Workers of the item sales reports: the item-lines report (TEcrGetItemsReportThread_2) walks
// the lines, the item-database report (TEcrGetItemsReportThread) the PLUs; both keep only
// items sold (quantity and total above 0).
// The memory table first: its field types must come before the link's Currency.
#include "tool/reports/ecr_plu_report_commands.h"
#include "tool/shell/ecr_in_line_plu_db_thread.h"
#include "tool/shell/ecr_in_line_plu_table_thread.h"
#include "tool/shell/mem_table.h"

namespace till::prog {

class TEcrGetItemsReportThread_2 : public TEcrInLinePluTableThread<TEcrPluTableReportCommands> {
 public:
  MemTable* Table = nullptr;
  void DoWork() override;
};

class TEcrGetItemsReportThread : public TEcrInLinePluDBThread<TEcrPluDatabaseReportCommands> {
 public:
  MemTable* Table = nullptr;
  void DoWork() override;
};

// Appends (Plu, Qty, Total) to an items report table.
void AppendItemReportRow(MemTable& table, const TItemReportLine& r);

}  // namespace till::prog
