/*
 * Maps each item database operation to one command of the session: PluItemKeyRequest or
 * PluItemWriteRequest builds the request, only ReadItem parses the answer, and delete all and
 * clear turnover send an empty body.
 */
#include "tool/plu/ecr_plu_database_commands.h"

#include "common/client_message.h"
#include "tool/plu/plu_item_text.h"

namespace till::prog {

TPluItem TEcrPluDatabaseCommands::ReadItem(int64_t plu) {
  return ParsePluItemAnswer(Run(kCmdReadItem, PluItemKeyRequest(plu)));
}

void TEcrPluDatabaseCommands::WriteItem(const TPluItem& values) {
  Run(kCmdWrite, PluItemWriteRequest(values));
}

void TEcrPluDatabaseCommands::DeleteItem(int64_t plu) { Run(kCmdDeleteItem, PluItemKeyRequest(plu)); }

void TEcrPluDatabaseCommands::DeleteAllItems() { Run(kCmdDeleteAllItems, ""); }

void TEcrPluDatabaseCommands::ClearTurnover() { Run(kCmdClearTurnover, ""); }

}  // namespace till::prog
