#pragma once
// A grid cell's shown text: the column's display format ("0.00": two decimals) for numbers,
// dates as dd.mm.yyyy, everything else as the field's text.
#include <string>

#include "tool/shell/mem_field.h"

namespace till::prog {

std::string FormatCellText(FieldType type, const FieldValue& value, const std::string& displayFormat);
// The text an editor starts with: the value without the display format.
std::string CellEditText(FieldType type, const FieldValue& value);

}  // namespace till::prog
