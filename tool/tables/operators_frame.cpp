/*
 * Implements the operators page for ECR table 2. ECR reading and file loading both empty the table
 * first, after asking the user when it holds rows. The write paths send either the whole table
 * through a worker or a command file with one line per number from 1 upward. Empty operators carry
 * password 0, and the loader skips them.
 */
#include "tool/tables/operators_frame.h"

#include "common/fields.h"
#include "tool/tables/ecr_opers_thread.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kReadQuestion =
    "Reading operators from ECR will destroy all existing operators!\r\nAre you sure ?";
constexpr const char* kCategory = "Operators";

}  // namespace

// With offersRead false the read action is never added; the file actions, including the read file,
// remain.
TfrmFrameOperators::TfrmFrameOperators(IFrameHost& host, bool offersRead) : TfrmBaseFrame(host) {
  MemTable.DefineFields(
      {{"Number", FieldType::Integer}, {"Name", FieldType::String, 10}, {"Password", FieldType::Integer}});
  MemTable.SetPrimaryIndex("mtOperatorsByNumber", {"Number"});
  Columns = {Column("Number", "Number"), Column("Name", "Name", 156), Column("Password", "Password", 79)};

  if (offersRead) AddAction(EcrAction("read", "Read operators", kCategory, [this] { ReadOperators(); }));
  AddAction(EcrAction("write", "Write operators", kCategory, [this] { WriteOperators(); }));
  AddAction(FileAction("make-write-file", "Create a file for writing the operators", kCategory,
                       [this] { CreateWriteFile(); }));
  AddAction(FileAction("make-read-file", "Create a file for reading the operators", kCategory,
                       [this] { CreateReadFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameOperators::ReadOperators() {
  PostPendingEdit(MemTable);
  // The question is asked only when there is something to lose; declining leaves the table
  // untouched.
  if (!MemTable.IsEmpty() && !AskYesNo(kReadQuestion)) return;
  MemTable.EmptyTable();
  TEcrReadOperatorsThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, FormatNumber("Read operators from ECR %d", worker.Connection.EcrLogNo));
  MemTable.First();
}

void TfrmFrameOperators::WriteOperators() {
  PostPendingEdit(MemTable);
  // The current Number is taken before the question, and the cursor returns to it after the worker
  // runs.
  const FieldValue current = MemTable.IsEmpty() ? FieldValue() : MemTable.Value("Number");
  if (!AskYesNo("Write operators list to ECR\r\nAre you sure ?")) return;
  TEcrWriteOperatorsThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, FormatNumber("Write operators into ECR %d", worker.Connection.EcrLogNo));
  GoBackTo(MemTable, "Number", current);
}

std::vector<std::string> TfrmFrameOperators::WriteCommandLines() const {
  // Rows numbered below 1 stand for no ECR row: the counter starts at 1 and would never meet them.
  std::vector<std::string> lines;
  // Numbers are visited in ascending order through the index, and n fills the gaps. For example,
  // operators 2 and 4 give W2;1;;0; W2;2;…; W2;3;;0; W2;4;….
  int n = 1;
  for (Bookmark b : MemTable.Bookmarks()) {
    const FieldValue& number = MemTable.ValueAt(b, MemTable.FieldIndex("Number"));
    if (number.IsNull() || number.AsNumber() < 1) continue;
    for (; n < number.AsNumber(); ++n) lines.push_back("W2;" + std::to_string(n) + ";;0;");
    const FieldValue& password = MemTable.ValueAt(b, MemTable.FieldIndex("Password"));
    lines.push_back("W2;" + std::to_string(number.AsNumber()) + ";" +
                    MemTable.ValueAt(b, MemTable.FieldIndex("Name")).AsText() + ";" +
                    (password.IsNull() ? std::string() : std::to_string(password.AsNumber())) + ";");
    ++n;
  }
  return lines;
}

void TfrmFrameOperators::CreateWriteFile() {
  if (!AskCommandFileName()) return;
  WriteFileLines(CommandFileName, WriteCommandLines());
}

void TfrmFrameOperators::CreateReadFile() {
  if (!AskCommandFileName()) return;
  MakeReadFile(CommandFileName, ".RO");
}

void TfrmFrameOperators::LoadFromFile() {
  const auto path = AskResponseFile(".RO");
  if (!path) return;
  // The question comes after a file has been chosen, so cancelling the dialog never asks it.
  if (!MemTable.IsEmpty() && !AskYesNo(kReadQuestion)) return;
  MemTable.EmptyTable();
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameOperators::LoadResponseLines(const std::vector<std::string>& lines) {
  TableLoadScope scope(MemTable, Host());
  // The table check runs inside the scope, so a refused file still leaves the host notified and
  // the cursor on the first row.
  CheckResponseTable(lines);
  for (std::string line : lines) {
    // Lines starting with 'E' carry no operator and are passed over.
    if (!line.empty() && line.front() == 'E') continue;
    // Drops the table number, so field 1 becomes the operator number.
    CutField(line, 1);
    const int password = FieldIntDef(line, 3, 1);
    // Password 0 marks an empty operator, as the write file produces for gaps, so no row is made
    // for it. A missing password counts as 1.
    if (password == 0) continue;
    MemTable.Append();
    MemTable.SetInteger("Number", FieldIntDef(line, 1, 1));
    MemTable.SetString("Name", GetField(line, 2));
    MemTable.SetInteger("Password", password);
    MemTable.Post();
  }
}

}  // namespace till::prog
