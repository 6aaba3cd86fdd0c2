/*
 * Wraps the reads and writes of table 0 lines: every read sends the same request and its answer is
 * parsed with or without the department flag, or handed back unparsed by ReadLineText, while
 * writes pass the same flag to PluLineWriteRequest.
 */
#include "tool/plu/ecr_plu_table_commands.h"

#include "common/client_message.h"
#include "tool/plu/plu_line_text.h"

namespace till::prog {

TPluLine TEcrPluTableCommands::ReadLine(int64_t line) {
  return ParsePluLineAnswer(Run(kCmdRead, PluLineReadRequest(line)), false);
}

void TEcrPluTableCommands::WriteLine(const TPluLine& values) {
  Run(kCmdWrite, PluLineWriteRequest(values, false));
}

TPluLine TEcrPluTableCommands::ReadLineDepartment(int64_t line) {
  return ParsePluLineAnswer(Run(kCmdRead, PluLineReadRequest(line)), true);
}

std::string TEcrPluTableCommands::ReadLineText(int64_t line) {
  return Run(kCmdRead, PluLineReadRequest(line));
}

void TEcrPluTableCommands::WriteLineDepartment(const TPluLine& values) {
  Run(kCmdWrite, PluLineWriteRequest(values, true));
}

}  // namespace till::prog
