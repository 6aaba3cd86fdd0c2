/*
 * Builds one "R0;" read request per selected row by reading the key through the row's bookmark, so
 * the table's cursor never moves.
 */
#include "tool/plu/plu_file_rows.h"

namespace till::prog {

std::vector<std::string> SelectedReadLines(const MemTable& table, const char* keyField) {
  std::vector<std::string> lines;
  const int key = table.FieldIndex(keyField);
  for (Bookmark b : table.SelectedRows())
    lines.push_back("R0;" + std::to_string(table.ValueAt(b, key).AsNumber()) + ";");
  return lines;
}

}  // namespace till::prog
