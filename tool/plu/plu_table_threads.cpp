#include "tool/plu/plu_table_threads.h"

#include "tool/plu/plu_table_frame.h"
#include "tool/plu/plu_format.h"
#include "tool/plu/plu_row_walks.h"
#include "tool/shell/pending_row_canceller.h"

namespace till::plu_table {

void TEcrReadAllItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  if (Page->ReadsByAppending()) {
    Table->EmptyTable();
    for (int i = 1; i <= StartRows; ++i) {
      SetStatus(PluFormat("Read item line %d of %d", i, StartRows));
      Page->ReadItemLineAppend(*Commands, i);
      if (Terminated()) break;
    }
    return;
  }
  const int count = int(Table->RecordCount());
  for (int i = 1; i <= count; ++i) {
    SetStatus(PluFormat("Read item line %d of %d", i, count));
    Table->Locate("Line", FieldValue::Number(i));
    Page->ReadItemLine(*Commands);
    if (Terminated()) break;
  }
}

void TEcrReadSelectedItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  if (Table->SelectedRows().empty()) {
    Page->ReadItemLine(*Commands);
    return;
  }
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Read item line %d of %d", n, count));
    Page->ReadItemLine(*Commands);
  });
}

void TEcrWriteItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  ForEachRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Write item line %d of %d", n, count));
    Page->WriteItemLine(*Commands);
  });
}

void TEcrWriteSelectedItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  if (Table->SelectedRows().empty()) {
    Page->WriteItemLine(*Commands);
    return;
  }
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Write item line %d of %d", n, count));
    Page->WriteItemLine(*Commands);
  });
}

}  // namespace till::plu_table
