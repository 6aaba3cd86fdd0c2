#pragma once
// The columns of a register page are known only when the first row arrives: "Row" and as many
// text columns "Field_1", "Field_2", ... as that row has values.
#include <string>
#include <string_view>
#include <vector>

#include "tool/shell/grid_column.h"
#include "tool/shell/mem_table.h"

namespace till::prog {

// Replaces the table's fields with "Row" and k text fields; k below 1 fails with
// "FldCount must be > 1 !". Returns the grid columns with their labels ("Row" column titled
// rowLabel), first column 30 pixels wide, the others 80.
std::vector<TGridColumn> BuildRegisterFields(MemTable& table, int k, const std::string& rowLabel);
// Appends row r with the ';'-terminated values in Field_1, Field_2, ...; a row with more values
// than the table has columns fails (that field does not exist).
void AddRegisterRow(MemTable& table, int r, std::string values);

}  // namespace till::prog
