/*
 * Joins a one-row memory table's rows into the field text sent to the ECR and written to command
 * files.
 */
#include "tool/tables/one_row_row_text.h"

#include "tool/shell/field_text.h"

namespace till::prog {

std::string OneRowFieldText(const MemTable& table, Bookmark row) {
  if (table.ValueAt(row, table.FieldIndex("Reserved")).AsNumber() != 0) return {};
  const int value = table.FieldIndex("Value");
  return FormatFieldText(table.Fields()[std::size_t(value)].Type, table.ValueAt(row, value));
}

std::string OneRowFieldsText(const MemTable& table) {
  std::string text;
  // Each row's text is followed by ';'. For example, values 5, a reserved row and 7 give "5;;7;".
  for (Bookmark b : table.Bookmarks()) text += OneRowFieldText(table, b) + ';';
  return text;
}

}  // namespace till::prog
