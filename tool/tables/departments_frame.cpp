/*
 * Departments page: a table of row number, name of up to 22 characters and VAT group, checked on
 * every post. It moves to and from the ECR through the department workers. It also produces
 * command files with one W16 line per row and loads response files by appending their lines.
 * Reading from the ECR empties the table once the user agrees; writing keeps the table and returns
 * to the row that was current.
 */
#include "tool/tables/departments_frame.h"

#include <cstdio>

#include "common/fields.h"
#include "tool/shell/field_text.h"
#include "tool/tables/ecr_departments_thread.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

// The VAT groups accepted on post; any other value stops the post with a message.
constexpr int kMinVat = 0;
constexpr int kMaxVat = 8;
constexpr const char* kCategory = "Departments";

void CheckVat(MemTable& table) {
  const int64_t vat = table.AsInteger("VAT");
  if (vat < kMinVat || vat > kMaxVat) {
    char text[64];
    // %0.2f prints the bounds as 0.00 - 8.00 in the message.
    std::snprintf(text, sizeof text, "Valid VAT is: %0.2f - %0.2f", double(kMinVat), double(kMaxVat));
    throw std::runtime_error(text);
  }
}

}  // namespace

TfrmFrameDepartments::TfrmFrameDepartments(IFrameHost& host) : TfrmBaseFrame(host) {
  MemTable.DefineFields(
      {{"Row", FieldType::Integer}, {"DepName", FieldType::String, 22}, {"VAT", FieldType::Integer}});
  MemTable.SetPrimaryIndex("PK_Row", {"Row"});
  MemTable.BeforePost = CheckVat;
  // The name column is 22 characters at 11 pixels each.
  Columns = {Column("Row", "Number"), Column("DepName", "Name", 22 * 11), Column("VAT", "VAT")};

  AddAction(EcrAction("read", "Read departments from ECR", kCategory, [this] { ReadDepartments(); }));
  AddAction(EcrAction("write", "Write departments into ECR", kCategory, [this] { WriteDepartments(); }));
  AddAction(FileAction("make-write-file", "Create a file for writing the departments into ECR", kCategory,
                       [this] { CreateWriteFile(); }));
  AddAction(FileAction("make-read-file", "Create a file for reading the departments from ECR", kCategory,
                       [this] { CreateReadFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameDepartments::ReadDepartments() {
  PostPendingEdit(MemTable);
  // An empty table is read without asking; a table with rows is replaced only when the user
  // confirms.
  if (!MemTable.IsEmpty() &&
      !AskYesNo("Reading department from ECR will destroy all existing departments!\r\nAre you sure ?"))
    return;
  MemTable.EmptyTable();
  TEcrReadDepartmentsThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, FormatNumber("Read department from ECR %d", worker.Connection.EcrLogNo));
  MemTable.First();
}

void TfrmFrameDepartments::WriteDepartments() {
  PostPendingEdit(MemTable);
  // The current row number is saved before the run so GoBackTo can return to it afterwards. An
  // empty table saves a null value.
  const FieldValue current = MemTable.IsEmpty() ? FieldValue() : MemTable.Value("Row");
  if (!AskYesNo("Write department to ECR\r\nAre you sure ?")) return;
  TEcrWriteDepartmentsThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, FormatNumber("Write department into ECR %d", worker.Connection.EcrLogNo));
  GoBackTo(MemTable, "Row", current);
}

std::vector<std::string> TfrmFrameDepartments::WriteCommandLines() const {
  std::vector<std::string> lines;
  const int row = MemTable.FieldIndex("Row"), name = MemTable.FieldIndex("DepName"),
            vat = MemTable.FieldIndex("VAT");
  // Each row becomes "W16;row;name;vat;", for example row 3, name Bread, VAT 1 gives
  // "W16;3;Bread;1;".
  for (Bookmark b : MemTable.Bookmarks()) {
    const FieldValue& v = MemTable.ValueAt(b, vat);
    lines.push_back("W16;" + FormatFieldText(FieldType::Integer, MemTable.ValueAt(b, row)) + ";" +
                    MemTable.ValueAt(b, name).AsText() + ";" + FormatFieldText(FieldType::Integer, v) + ";");
  }
  return lines;
}

void TfrmFrameDepartments::CreateWriteFile() {
  if (!AskCommandFileName()) return;
  WriteFileLines(CommandFileName, WriteCommandLines());
}

void TfrmFrameDepartments::CreateReadFile() {
  if (!AskCommandFileName()) return;
  MakeReadFile(CommandFileName, ".RDP");
}

void TfrmFrameDepartments::LoadFromFile() {
  const auto path = AskResponseFile(".RDP");
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameDepartments::LoadResponseLines(const std::vector<std::string>& lines) {
  // Field 2 gives the row, field 3 the name and field 4 the VAT group. Nothing checks the table
  // number and nothing is emptied first.
  TableLoadScope scope(MemTable, Host());
  for (const std::string& line : lines) {
    MemTable.Append();
    MemTable.SetInteger("Row", FieldIntDef(line, 2, 1));
    MemTable.SetString("DepName", GetField(line, 3));
    MemTable.SetInteger("VAT", FieldIntDef(line, 4, 2));
    MemTable.Post();
  }
}

}  // namespace till::prog
