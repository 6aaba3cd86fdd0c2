/*
 * Sets up register tables: an integer Row key plus string columns Field_1..Field_k, with matching
 * grid columns. It also fills one table row from a ';'-separated text.
 */
#include "tool/reports/register_fields.h"

#include <stdexcept>

#include "common/fields.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr int kRowWidth = 30;
constexpr int kFieldWidth = 80;

}  // namespace

std::vector<TGridColumn> BuildRegisterFields(MemTable& table, int k, const std::string& rowLabel) {
  // k is the count of ';' in the first row, so a row without any ';' is refused here.
  if (k < 1) throw std::runtime_error("FldCount must be > 1 !");
  std::vector<MemFieldDef> fields{{"Row", FieldType::Integer}};
  std::vector<TGridColumn> columns{Column("Row", rowLabel, kRowWidth, true)};
  for (int i = 1; i <= k; ++i) {
    const std::string name = FormatNumber("Field_%d", i);
    fields.push_back({name, FieldType::String});
    columns.push_back(Column(name, name, kFieldWidth, true));
  }
  table.DefineFields(std::move(fields));
  // Keyed by Row, so each row number can be added once.
  table.SetPrimaryIndex("mtOperRegsByRow", {"Row"});
  return columns;
}

// values is cut down field by field. For example, "5;7;" sets Field_1 to "5" and Field_2 to "7".
void AddRegisterRow(MemTable& table, int r, std::string values) {
  table.Append();
  table.SetInteger("Row", r);
  // A rest without ';' is no field; it cannot be cut and would never run out.
  for (int i = 1; FieldCount(values) > 0; ++i)
    table.SetString(FormatNumber("Field_%d", i), CutField(values, 1));
  table.Post();
}

}  // namespace till::prog
