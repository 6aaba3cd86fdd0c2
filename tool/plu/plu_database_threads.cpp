/*
 * Runs the item page's ECR work as workers that first open an ECR session; if it does not open,
 * they return without touching the ECR or the table. Readers turn ECR answers into rows of the
 * shared Table through Page->PutItem. Writers send Page->RowItem for each row they visit. Deleters
 * remove each item on the ECR and then its row from the table. The page must set Page and Table
 * before the run.
 */
#include "tool/plu/plu_database_threads.h"

#include <string>

#include "tool/plu/plu_database_items_frame.h"
#include "tool/plu/plu_format.h"
#include "tool/plu/plu_row_walks.h"
#include "tool/shell/pending_row_canceller.h"

namespace till::prog::plu_database {
namespace {

// The ECR's answer for a row: the row is updated only when the answer is for its own PLU.
void UpdateRow(TfrmFramePluDatabaseItems& page, MemTable& table, const TPluItem& answer) {
  // Edits the current row in place, keeping its PLU, and posts it, so PostChecks runs on the
  // answer's values.
  table.Edit();
  page.PutItem(answer);
  table.Post();
}

}  // namespace

void TEcrReadItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  // The walk starts at PLU 1. For example, requesting 1 and getting PLU 5 appends row 5, and the
  // next request is for 6. An answer with PLU 0 or below ends the walk.
  int64_t p = 1;
  int count = 0;
  while (true) {
    SetStatus(PluFormat("Read items %d", count), count, 0);
    const TPluItem answer = Commands->ReadItem(p);
    if (answer.Plu <= 0) break;
    p = answer.Plu;
    if (answer.Name.find_first_not_of(" \t") == std::string::npos) {
      ++p;  // a blank name holds no item
      continue;
    }
    Table->Append();
    Table->SetInteger("Plu", answer.Plu);
    Page->PutItem(answer);
    Table->Post();
    ++p;
    // A stop request is checked only after the row is posted, so the last row read is always kept.
    if (Terminated()) break;
    ++count;
  }
}

void TEcrReadCurrentItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  const int64_t plu = Table->AsInteger("Plu");
  SetStatus("Read item " + Table->AsString("Plu"));
  const TPluItem answer = Commands->ReadItem(plu);
  // The row changes only when the answer carries this very PLU. Any other answer leaves the row as
  // it was.
  if (answer.Plu > 0 && answer.Plu == plu) UpdateRow(*Page, *Table, answer);
}

void TEcrReadSelectedItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Read item %d of %d", n, count), n, count);
    const int64_t plu = Table->AsInteger("Plu");
    const TPluItem answer = Commands->ReadItem(plu);
    // An answer with no item returns false for this row. An answer for a different PLU leaves the
    // row unchanged but returns true.
    if (answer.Plu <= 0) return false;
    if (answer.Plu == plu) UpdateRow(*Page, *Table, answer);
    return true;
  });
}

void TEcrWriteItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  // Writers only read rows, so unlike the readers they create no PendingRowCanceller.
  ForEachRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Write item %d of %d", n, count), n, count);
    Commands->WriteItem(Page->RowItem());
  });
}

void TEcrWriteCurrentItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus("Write item " + Table->AsString("Plu"));
  Commands->WriteItem(Page->RowItem());
}

void TEcrWriteSelectedItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Write item %d of %d", n, count), n, count);
    Commands->WriteItem(Page->RowItem());
  });
}

void TEcrDeleteALLItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus("Clear turnover");
  try {
    Commands->ClearTurnover();
  } catch (const std::exception&) {
    // An ECR without turnover to clear refuses the command; the items are deleted anyway.
  }
  SetStatus("Delete all items");
  Commands->DeleteAllItems();
}

void TEcrDeleteSelectedItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  // Each selected PLU is deleted on the ECR first, then its row from the table.
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Delete item %d of %d", n, count), n, count);
    Commands->DeleteItem(Table->AsInteger("Plu"));
    Table->Delete();
  });
}

void TEcrDeleteCurrentItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus("Delete item " + Table->AsString("Plu"));
  Commands->DeleteItem(Table->AsInteger("Plu"));
  Table->Delete();
}

}  // namespace till::prog::plu_database
