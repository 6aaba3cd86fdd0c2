/*
 * Runs the read-only register pages, where the table starts with only an integer "Row" key and its
 * text columns are built from the first row that arrives. That row comes either from a worker
 * reading the ECR or from a response file the user picks. Three actions drive the page: reading
 * from the ECR, writing a command file that asks for the table, and loading the ECR's response to
 * that file.
 */
#include "tool/reports/registers_frame.h"

#include <algorithm>

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/reports/ecr_raw_read_thread.h"
#include "tool/reports/register_fields.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kCategory = "Read only tables";

}  // namespace

TfrmFrameRegisters::TfrmFrameRegisters(IFrameHost& host, const TRegisterPageTexts& texts)
    : TfrmBaseFrame(host), texts_(texts) {
  // Until a first row arrives the table holds only the key, so an empty page shows one narrow
  // column.
  MemTable.DefineFields({{"Row", FieldType::Integer}});
  MemTable.SetPrimaryIndex("mtOperRegsByRow", {"Row"});
  Columns = {Column("Row", "Row", 30, true)};
  Permissions = {false, false, false};
  GridLook.FixedPitch = true;
  AddAction(EcrAction("read", texts_.ReadAction, kCategory, [this] { ReadRegisters(); }));
  AddAction(FileAction("make-read-file", texts_.FileAction, kCategory, [this] { CreateReadFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameRegisters::Configure(int, int, int) {
  for (TFrameAction* a : {FindAction("read"), FindAction("make-read-file"), FindAction("load-response")})
    a->Hint = a->Caption;
}

void TfrmFrameRegisters::ReadRegisters() {
  // A pending grid edit is posted before the table is emptied, so the edit is not left open on a
  // row that no longer exists.
  PostPendingEdit(MemTable);
  MemTable.EmptyTable();
  TEcrRawReadThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  worker.TableNo = texts_.TableNo;
  RunWorker(worker, FormatNumber(texts_.ProgressCaption, worker.Connection.EcrLogNo));
  // The worker's columns replace the grid's only when it built some; otherwise the current columns
  // stay.
  if (!worker.Columns.empty()) Columns = worker.Columns;
  MemTable.First();
}

void TfrmFrameRegisters::CreateReadFile() {
  if (!AskCommandFileName()) return;
  MakeReadFile(CommandFileName, texts_.ResponseExt);
}

void TfrmFrameRegisters::LoadFromFile() {
  const auto path = AskResponseFile(texts_.ResponseExt);
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameRegisters::LoadResponseLines(const std::vector<std::string>& lines) {
  PostPendingEdit(MemTable);
  CheckResponseTable(lines);
  // Each response line holds the table number, the row and then the values, each ended by ';'. For
  // example, the first line "5;1;a;b;" has 4 semicolons and gives k = 2 text fields.
  const int k = int(std::count(lines.front().begin(), lines.front().end(), ';')) - 2;
  Columns = BuildRegisterFields(MemTable, k, "Row");
  TableLoadScope scope(MemTable, Host());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string trimmed = TrimLeftText(lines[i]);
    // With EndsAtELine, a later line that starts with "E" after leading blanks ends the load; the
    // first line is always loaded.
    if (texts_.EndsAtELine && i > 0 && !trimmed.empty() && trimmed.front() == 'E') break;
    std::string rest = lines[i];
    CutField(rest, 1);  // the table number
    // A row number that does not read as an integer becomes 0.
    const int row = ReadIntDef(CutField(rest, 1), 0);
    AddRegisterRow(MemTable, row, rest);
  }
}

}  // namespace till::prog
