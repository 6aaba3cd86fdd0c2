#pragma once
// The item database of the database models through the command session: read the item with a
// PLU or the next one held (command 9), write (6), delete (10), delete all (12) and clear the
// turnover (13).
#include <cstdint>

#include "tool/link/ecr_common_commands.h"
#include "tool/plu/plu_line_values.h"

namespace till::prog {

inline constexpr uint8_t kCmdReadItem = 9;
inline constexpr uint8_t kCmdDeleteItem = 10;
inline constexpr uint8_t kCmdDeleteAllItems = 12;
inline constexpr uint8_t kCmdClearTurnover = 13;

class TEcrPluDatabaseCommands : public TEcrCommonCommands {
 public:
  using TEcrCommonCommands::TEcrCommonCommands;

  // The answer's item, which may be one above the PLU asked for; PLU -1 when none.
  TPluItem ReadItem(int64_t plu);
  void WriteItem(const TPluItem& values);
  void DeleteItem(int64_t plu);
  void DeleteAllItems();
  void ClearTurnover();
};

}  // namespace till::prog
