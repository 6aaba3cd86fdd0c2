#pragma once
// What the workers of the common-table pages share: the page's memory table and the row loop
// that walks an ECR table until the ECR refuses a row.
#include <exception>

// The memory table first: its field types must come before the link's Currency.
#include "tool/link/ecr_srv_rpr_commands.h"
#include "tool/shell/ecr_in_line_thread.h"
#include "tool/shell/mem_table.h"
#include "tool/shell/pending_row_canceller.h"

namespace till::prog {

// The result code with which the ECR refuses a row it does not have: the normal end of a loop.
inline constexpr uint8_t kPastLastRowCode = 13;

class TEcrTableThread : public TEcrInLineThread {
 public:
  // Set by the page before the run; the worker never owns it.
  MemTable* Table = nullptr;
};

// Runs row(n) for n = 1, 2, ... (up to last when it is above 0) until the ECR refuses a row or
// the worker is cancelled. Every other failure ends the loop with its error.
template <class RowStep>
void ForEachEcrRow(const TSmProgressThread& worker, RowStep row, int last = 0) {
  for (int n = 1; last <= 0 || n <= last; ++n) {
    try {
      row(n);
    } catch (const EEcrCommandException& e) {
      if (e.Code() == kPastLastRowCode) return;
      throw;
    }
    if (worker.Terminated()) return;
  }
}

}  // namespace till::prog
