#pragma once
// The field texts of a one-row page's memory table, as the ECR row and the command files
// carry them.
#include <string>

#include "tool/shell/mem_table.h"

namespace till::prog {

// The row at the bookmark as sent: empty when reserved, else the text of Value.
std::string OneRowFieldText(const MemTable& table, Bookmark row);
// "v1;v2;...;vn;" in FieldNo order.
std::string OneRowFieldsText(const MemTable& table);

}  // namespace till::prog
