#pragma once
// The workers of the item database page.
#include "tool/plu/ecr_plu_database_commands.h"
#include "tool/shell/ecr_in_line_plu_db_thread.h"
#include "tool/shell/mem_table.h"

namespace till::prog {

class TfrmFramePluDatabaseItems;

namespace plu_database {

class TEcrItemsThread : public TEcrInLinePluDBThread<TEcrPluDatabaseCommands> {
 public:
  // Set by the page before the run.
  TfrmFramePluDatabaseItems* Page = nullptr;
  MemTable* Table = nullptr;
};

// Walks the ECR's items in PLU order, each request one above the PLU of the last answer.
class TEcrReadItemsThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrReadCurrentItemThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrReadSelectedItemsThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrWriteItemsThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrWriteCurrentItemThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrWriteSelectedItemThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrDeleteALLItemsThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrDeleteSelectedItemThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

class TEcrDeleteCurrentItemThread : public TEcrItemsThread {
 public:
  void DoWork() override;
};

}  // namespace plu_database
}  // namespace till::prog
