#pragma once
// The cursor comes back to where it was, whatever happens in between.
#include "tool/shell/mem_table.h"

namespace till::prog {

class CursorKeeper {
 public:
  explicit CursorKeeper(MemTable& table) : table_(table), at_(table.GetBookmark()) {}
  ~CursorKeeper() {
    if (table_.State() == TableState::Browse && at_ != kNoBookmark && table_.BookmarkValid(at_))
      table_.GotoBookmark(at_);
  }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  MemTable& table_;
  Bookmark at_;
};

}  // namespace till::prog
