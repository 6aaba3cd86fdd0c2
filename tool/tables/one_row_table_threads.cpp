/*
 * Workers that move a one-row table's single row in one command: the read worker spreads the
 * answer over the field rows by FieldNo, and the write worker sends the joined field texts.
 */
#include "tool/tables/one_row_table_threads.h"

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/tables/one_row_row_text.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {

namespace {
// Upper limit for the row text, used both for the read request and for cutting the written text.
constexpr std::size_t kMaxRowText = 255;
}  // namespace

void TEcrReadOneRowTableThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  SetStatus(FormatNumber("Read table %d row 1", TableNo));
  const std::string answer = Commands->ReadTableRow(TableNo, 1, kMaxRowText);
  for (Bookmark b : Table->Bookmarks()) {
    Table->GotoBookmark(b);
    // The answer is indexed by each row's FieldNo, not by the row's position.
    const int fieldNo = int(Table->AsInteger("FieldNo"));
    Table->Edit();
    // A field that is not an integer reads as 0.
    Table->SetInteger("Value", ReadIntDef(GetField(answer, fieldNo), 0));
    Table->Post();
  }
}

void TEcrWriteOneRowTableThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus(FormatNumber("Write table %d row 1", TableNo));
  // The text is cut to 255 at a UTF-8 boundary, so any fields beyond that limit are lost.
  Commands->WriteTableRow(TableNo, 1, Utf8Left(OneRowFieldsText(*Table), kMaxRowText));
}

}  // namespace till::prog
