#pragma once
// A reading worker leaves no half-made row behind, whichever way it ends.
#include "tool/shell/mem_table.h"

namespace till::prog {

class PendingRowCanceller {
 public:
  explicit PendingRowCanceller(MemTable& table) : table_(table) {}
  ~PendingRowCanceller() {
    if (table_.State() != TableState::Browse) table_.Cancel();
  }
  PendingRowCanceller(const PendingRowCanceller&) = delete;
  PendingRowCanceller& operator=(const PendingRowCanceller&) = delete;

 private:
  MemTable& table_;
};

}  // namespace till::prog
