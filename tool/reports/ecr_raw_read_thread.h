#pragma once
// Reads a register table (ECR table 11 or 12) row by row; the first row decides the columns.
#include <vector>

#include "tool/shell/grid_column.h"
#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrRawReadThread : public TEcrTableThread {
 public:
  int TableNo = 12;
  // The columns the first row made; empty when no row was read.
  std::vector<TGridColumn> Columns;

  void DoWork() override;
};

}  // namespace till::prog
