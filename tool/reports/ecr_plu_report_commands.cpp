/*
 * Sends the item report commands and reads their answers. Command 8 carries a start request
 * "0;<from>;" and command 19 carries an empty request. The answers are parsed into
 * TItemReportLine, with an end marker for answers starting with 'D'.
 */
#include "tool/reports/ecr_plu_report_commands.h"

#include "common/client_message.h"
#include "common/fields.h"
#include "common/numbers.h"

namespace till::prog {
namespace {

// The server's identification query: command 1 on SET 255.
constexpr uint8_t kCmdIdentify = 1;

// Only a 'D' as the first character marks the end; an empty answer goes on to the parser.
bool NoMore(const std::string& answer) { return !answer.empty() && answer.front() == 'D'; }

TItemReportLine LineAnswer(const std::string& answer) {
  // Line -1 is the value the line walk stops on.
  if (NoMore(answer)) return {-1, 0, 0, 0};
  return ParseItemLineReport(answer);
}

TItemReportLine ItemAnswer(const std::string& answer) {
  // PLU -1 is the value the PLU walk stops on.
  if (NoMore(answer)) return {0, -1, 0, 0};
  return ParseItemReport(answer);
}

// For example, ReportRequest(5) gives "0;5;".
std::string ReportRequest(int64_t from) { return "0;" + std::to_string(from) + ";"; }

}  // namespace

int ServerReportMode(TEcrSrvRPRCommands& session) {
  std::string answer;
  session.RunCommand(BuildMessage(kSetServer, kCmdIdentify, session.EcrNo(), 0, {}, {}), answer, 255);
  // Field 3 of the answer decides the mode; a missing or non-numeric field gives 1.
  return ReadIntDef(GetField(answer, 3), 1);
}

TItemReportLine TEcrPluTableReportCommands::ReportItemLine(int64_t line) {
  return LineAnswer(Run(kCmdReportItem, ReportRequest(line)));
}

TItemReportLine TEcrPluTableReportCommands::NextReportItemLine() {
  return LineAnswer(Run(kCmdNextReport, ""));
}

TItemReportLine TEcrPluDatabaseReportCommands::ReportItem(int64_t plu) {
  return ItemAnswer(Run(kCmdReportItem, ReportRequest(plu)));
}

TItemReportLine TEcrPluDatabaseReportCommands::NextReportItem() {
  return ItemAnswer(Run(kCmdNextReport, ""));
}

}  // namespace till::prog
