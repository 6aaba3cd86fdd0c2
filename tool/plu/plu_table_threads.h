#pragma once
// The workers of the item-lines pages. One family serves every page class: the page's own row
// routines (ReadItemLine, WriteItemLine, ReadItemLineAppend) carry what differs between them.
#include "tool/plu/ecr_plu_table_commands.h"
#include "tool/shell/ecr_in_line_plu_table_thread.h"
#include "tool/shell/mem_table.h"

namespace till::prog {

class TfrmFramePluTable;

namespace plu_table {

class TEcrItemLinesThread : public TEcrInLinePluTableThread<TEcrPluTableCommands> {
 public:
  // Set by the page before the run.
  TfrmFramePluTable* Page = nullptr;
  MemTable* Table = nullptr;
  // pTAB pages: the number of rows when the run started.
  int StartRows = 0;
};

class TEcrReadAllItemsThread : public TEcrItemLinesThread {
 public:
  void DoWork() override;
};

class TEcrReadSelectedItemsThread : public TEcrItemLinesThread {
 public:
  void DoWork() override;
};

class TEcrWriteItemsThread : public TEcrItemLinesThread {
 public:
  void DoWork() override;
};

class TEcrWriteSelectedItemThread : public TEcrItemLinesThread {
 public:
  void DoWork() override;
};

}  // namespace plu_table
}  // namespace till::prog
