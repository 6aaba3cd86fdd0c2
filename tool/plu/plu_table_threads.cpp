#include "tool/plu/plu_table_threads.h"

#include <algorithm>

#include "common/fields.h"
#include "tool/plu/plu_format.h"
#include "tool/plu/plu_row_walks.h"
#include "tool/plu/plu_table_frame.h"
#include "tool/shell/pending_row_canceller.h"

namespace till::prog::plu_table {
namespace {

// The ECR's answer to a row it does not have.
constexpr uint8_t kNoSuchRowCode = 13;

// Before a write: the ECR answers the reads of the first and the last line of the job as an ECR
// of the chosen model does. One of another model (fewer lines, no item lines, answers of
// another shape) gets nothing, rather than the lines it has room for.
void CheckEcrLooksLikeTheModel(TEcrPluTableCommands& commands, const EcrConnection& c, int64_t lastLine) {
  // An empty model name still gives a readable message instead of a gap.
  const std::string model = c.ModelName.empty() ? "the chosen model" : c.ModelName;
  auto refuse = [&](const std::string& why) {
    throw std::runtime_error("The ECR at logical number " + std::to_string(c.EcrLogNo) +
                             " does not look like a " + model + ": " + why +
                             ".\r\nNothing was written. Check Configuration > ECR model and ECR Log. No.");
  };
  for (const int64_t line : {int64_t(1), lastLine}) {
    std::string answer;
    try {
      answer = commands.ReadLineText(line);
    } catch (const EEcrCommandException& e) {
      // Any other command failure passes up unchanged; only "no such row" becomes a model refusal.
      if (e.Code() != kNoSuchRowCode) throw;
      refuse("it has no item line " + std::to_string(line));
    }
    if (answer.empty() || answer.front() == 'D') continue;  // a line without an item
    if (FieldCount(answer) < 13 || GetField(answer, 2) != std::to_string(line))
      refuse("it answers the read of item line " + std::to_string(line) + " with \"" + answer + "\"");
  }
}

int64_t LastLineOf(const MemTable& table, const std::vector<Bookmark>& rows) {
  int64_t last = 1;
  const int field = table.FieldIndex("Line");
  for (Bookmark b : rows) last = std::max(last, table.ValueAt(b, field).AsNumber());
  return last;
}

}  // namespace

void TEcrReadAllItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  if (Page->ReadsByAppending()) {
    Table->EmptyTable();
    for (int i = 1; i <= StartRows; ++i) {
      SetStatus(PluFormat("Read item line %d of %d", i, StartRows), i, StartRows);
      Page->ReadItemLineAppend(*Commands, i);
      if (Terminated()) break;
    }
    DoneText = PluFormat("Read %d item lines from ECR %d", StartRows, Connection.EcrLogNo);
    return;
  }
  const int count = int(Table->RecordCount());
  for (int i = 1; i <= count; ++i) {
    SetStatus(PluFormat("Read item line %d of %d", i, count), i, count);
    // ReadItemLine fills the current row, so the row holding this Line is made current first.
    Table->Locate("Line", FieldValue::Number(i));
    Page->ReadItemLine(*Commands);
    if (Terminated()) break;
  }
  DoneText = PluFormat("Read %d item lines from ECR %d", count, Connection.EcrLogNo);
}

void TEcrReadSelectedItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  // With no selection only the current row is read, and no DoneText is set.
  if (Table->SelectedRows().empty()) {
    Page->ReadItemLine(*Commands);
    return;
  }
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Read item line %d of %d", n, count), n, count);
    Page->ReadItemLine(*Commands);
  });
}

void TEcrWriteItemsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus("Check the ECR");
  // The probe covers the Line of every row before ForEachRow starts, so a refused ECR receives no
  // line at all.
  CheckEcrLooksLikeTheModel(*Commands, Connection, LastLineOf(*Table, Table->Bookmarks()));
  ForEachRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Write item line %d of %d", n, count), n, count);
    Page->WriteItemLine(*Commands);
  });
  DoneText = PluFormat("Wrote %d item lines to ECR %d", int(Table->RecordCount()), Connection.EcrLogNo);
}

void TEcrWriteSelectedItemThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus("Check the ECR");
  // With no selection the current row stands alone, the same row the write below uses.
  const auto rows =
      Table->SelectedRows().empty() ? std::vector<Bookmark>{Table->GetBookmark()} : Table->SelectedRows();
  CheckEcrLooksLikeTheModel(*Commands, Connection, LastLineOf(*Table, rows));
  if (Table->SelectedRows().empty()) {
    Page->WriteItemLine(*Commands);
    return;
  }
  ForEachSelectedRow(*Table, *this, [this](int n, int count) {
    SetStatus(PluFormat("Write item line %d of %d", n, count), n, count);
    Page->WriteItemLine(*Commands);
  });
}

}  // namespace till::prog::plu_table
