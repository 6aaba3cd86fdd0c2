#pragma once
// The command-file lines of an item page's rows: each row made current in turn and formatted by
// the page, the cursor back where it was afterwards.
#include <string>
#include <vector>

#include "tool/plu/cursor_keeper.h"
#include "tool/shell/mem_table.h"

namespace till::prog {

// The lines of the rows that keep(), in table order.
template <class Format, class Keep>
std::vector<std::string> AllRowLines(MemTable& table, Format format, Keep keep) {
  std::vector<std::string> lines;
  CursorKeeper keeper(table);
  for (table.First(); !table.Eof(); table.Next())
    if (keep()) lines.push_back(format());
  return lines;
}

// The lines of the selected rows, in table order.
template <class Format>
std::vector<std::string> SelectedRowLines(MemTable& table, Format format) {
  std::vector<std::string> lines;
  CursorKeeper keeper(table);
  for (Bookmark b : table.SelectedRows()) {
    table.GotoBookmark(b);
    lines.push_back(format());
  }
  return lines;
}

// "R0;<key>;" for each selected row: the read requests of a command file.
std::vector<std::string> SelectedReadLines(const MemTable& table, const char* keyField);

}  // namespace till::prog
