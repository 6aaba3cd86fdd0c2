#pragma once
// The item sales report through the command session: the report line from a line or PLU on
// (command 8) and the next report line (command 19), for both kinds of item tables.
#include <cstdint>

#include "tool/plu/ecr_plu_database_commands.h"
#include "tool/plu/ecr_plu_table_commands.h"
#include "tool/reports/item_report_line.h"

namespace till::prog {

inline constexpr uint8_t kCmdReportItem = 8;
inline constexpr uint8_t kCmdNextReport = 19;

// The server's answer to its identification query ("TILLHUB;<version>;") tells whether
// reports go on from a line or PLU given (1) or by "next" commands (0): its third field, 1
// when it is not a number.
int ServerReportMode(TEcrSrvRPRCommands& session);

class TEcrPluTableReportCommands : public TEcrPluTableCommands {
 public:
  using TEcrPluTableCommands::TEcrPluTableCommands;
  // An answer starting with "D" has no more lines: Line -1.
  TItemReportLine ReportItemLine(int64_t line);
  TItemReportLine NextReportItemLine();
};

class TEcrPluDatabaseReportCommands : public TEcrPluDatabaseCommands {
 public:
  using TEcrPluDatabaseCommands::TEcrPluDatabaseCommands;
  // An answer starting with "D" has no more items: PLU -1.
  TItemReportLine ReportItem(int64_t plu);
  TItemReportLine NextReportItem();
};

}  // namespace till::prog
