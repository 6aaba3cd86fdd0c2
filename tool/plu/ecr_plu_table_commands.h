#pragma once
// Table 0 of the item-lines models through the command session: read a line (command 4) and
// write a line (command 6). The second pair serves the pages whose lines carry a department in
// place of the group.
#include <cstdint>

#include "tool/link/ecr_common_commands.h"
#include "tool/plu/plu_line_values.h"

namespace till::prog {

class TEcrPluTableCommands : public TEcrCommonCommands {
 public:
  using TEcrCommonCommands::TEcrCommonCommands;

  // PLU -1 when the answer carried no item.
  TPluLine ReadLine(int64_t line);
  void WriteLine(const TPluLine& values);
  // The eighth answer field as the department; the group comes back as 0.
  TPluLine ReadLineDepartment(int64_t line);
  // The group field carries the department.
  void WriteLineDepartment(const TPluLine& values);
  // The ECR's answer to the read of a line, as it came.
  std::string ReadLineText(int64_t line);
};

}  // namespace till::prog
