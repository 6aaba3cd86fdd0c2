#pragma once
// A page file read as plain texts, for comparing two of them without building the page: the
// header's column names and every row's values, as the program writes them
// (tool/shell/csv_table_format.h: quoted values, ';' after each, CR LF lines).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace till::prog {

struct PageRows {
  std::vector<std::string> Columns;
  std::vector<std::vector<std::string>> Rows;  // a null value reads as an empty text
};

// Throws std::runtime_error("Line N: ...") for a quote that never closes.
PageRows ParsePageCsv(std::string_view bytes);

}  // namespace till::prog
