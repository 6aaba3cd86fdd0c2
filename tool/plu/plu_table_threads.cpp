#include "tool/plu/plu_table_threads.h"

#include "tool/plu/frame_plu_table.h"
#include "tool/plu/plu_format.h"

namespace till::plu_table {
namespace {

// A reading job leaves no half-made row behind, whatever ended it.
class PendingRowDropper {
 public:
  explicit PendingRowDropper(MemTable& table) : table_(table) {}
  ~PendingRowDropper() {
    if (table_.State() != TableState::Browse) table_.Cancel();
  }
  PendingRowDropper(const PendingRowDropper&) = delete;
  PendingRowDropper& operator=(const PendingRowDropper&) = delete;

 private:
  MemTable& table_;
};

}  // namespace

void TEcrReadAllItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowDropper dropper(*Table);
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
  PendingRowDropper dropper(*Table);
  const auto selected = Table->SelectedRows();
  if (selected.empty()) {
    Page->ReadItemLine(*Commands);
    return;
  }
  const int count = int(selected.size());
  for (int i = 0; i < count; ++i) {
    Table->GotoBookmark(selected[std::size_t(i)]);
    SetStatus(PluFormat("Read item line %d of %d", i + 1, count));
    Page->ReadItemLine(*Commands);
    if (Terminated()) break;
  }
}

void TEcrWriteItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  const int count = int(Table->RecordCount());
  Table->First();
  for (int i = 1; i <= count && !Table->Eof(); ++i) {
    SetStatus(PluFormat("Write item line %d of %d", i, count));
    Page->WriteItemLine(*Commands);
    if (Terminated()) break;
    Table->Next();
  }
}

void TEcrWriteSelectedItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  const auto selected = Table->SelectedRows();
  if (selected.empty()) {
    Page->WriteItemLine(*Commands);
    return;
  }
  const int count = int(selected.size());
  for (int i = 0; i < count; ++i) {
    Table->GotoBookmark(selected[std::size_t(i)]);
    SetStatus(PluFormat("Write item line %d of %d", i + 1, count));
    Page->WriteItemLine(*Commands);
    if (Terminated()) break;
  }
}

}  // namespace till::plu_table
