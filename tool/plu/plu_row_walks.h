#pragma once
// The row loops of the item pages' workers. step(n, count) runs with row n of count current; a
// cancel of the worker, or false from a step that answers, ends the loop after that row.
#include <type_traits>

#include "tool/shell/mem_table.h"
#include "tool/shell/sm_progress_thread.h"

namespace till::prog {

template <class Step>
bool RunRowStep(Step& step, int n, int count) {
  if constexpr (std::is_void_v<std::invoke_result_t<Step&, int, int>>) {
    step(n, count);
    return true;
  } else {
    return step(n, count);
  }
}

// Every row in table order; count is the row count when the loop starts.
template <class Step>
void ForEachRow(MemTable& table, const TSmProgressThread& worker, Step step) {
  const int count = int(table.RecordCount());
  table.First();
  for (int n = 1; n <= count && !table.Eof(); ++n) {
    if (!RunRowStep(step, n, count) || worker.Terminated()) return;
    table.Next();
  }
}

// The rows selected when the loop starts.
template <class Step>
void ForEachSelectedRow(MemTable& table, const TSmProgressThread& worker, Step step) {
  const auto selected = table.SelectedRows();
  const int count = int(selected.size());
  for (int n = 1; n <= count; ++n) {
    table.GotoBookmark(selected[std::size_t(n - 1)]);
    if (!RunRowStep(step, n, count) || worker.Terminated()) return;
  }
}

}  // namespace till::prog
