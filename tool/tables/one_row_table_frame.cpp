/*
 * Implements the one-row table page. Build fills the memory table from FillFields, then sets the
 * grid columns and the five actions. Configure replaces the action captions with the class's
 * Texts. The ECR actions hand the memory table to a worker from NewReadThread or NewWriteThread.
 * The file actions build one line with MakeWriteLine, or feed each response line to
 * ApplyResponseLine through ApplyValues.
 */
#include "tool/tables/one_row_table_frame.h"

#include "common/fields.h"
#include "tool/tables/one_row_row_text.h"
#include "tool/tables/one_row_table_threads.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kCategory = "TableCommands";
constexpr int kDescriptionSize = 100;

}  // namespace

TfrmFrameOneRowTable::TfrmFrameOneRowTable(IFrameHost& host, FieldType valueType, int valueSize)
    : TfrmBaseFrame(host) {
  // One memory row per field of the ECR row; the Value type and size come from the constructor, so
  // text-valued pages can differ.
  MemTable.DefineFields({{"Description", FieldType::String, kDescriptionSize},
                         {"Value", valueType, valueSize},
                         {"FieldNo", FieldType::Integer},
                         {"Reserved", FieldType::Boolean},
                         {"FunctionNo", FieldType::Integer}});
  // Bookmarks follow FieldNo through this index, which is how the field texts and the response
  // values keep the ECR field order.
  MemTable.SetPrimaryIndex("MemTableByFieldNo", {"FieldNo"});
  Permissions = {true, false, false};
}

void TfrmFrameOneRowTable::Build() {
  RefillFields();
  // The function-number column is shown only if at least one field row has a FunctionNo; AddField
  // leaves it null for number 0.
  bool functionNumbers = false;
  for (Bookmark b : MemTable.Bookmarks())
    if (!MemTable.ValueAt(b, MemTable.FieldIndex("FunctionNo")).IsNull()) functionNumbers = true;
  TGridColumn f = Column("FunctionNo", "F", 32, true);
  f.Visible = functionNumbers;
  Columns = {f, Column("Description", "Description", 64 * 5, true), Column("Value", "Value", 86)};

  // The form's captions; the localisation step (Configure) gives each class its own.
  const bool receipt = EcrTableNo() == 5;
  const std::string read = receipt ? "Read receipt format" : "Read configuration";
  const std::string write = receipt ? "Write receipt format" : "Write configuration";
  AddAction(EcrAction("read", read, kCategory, [this] { ReadRow(); }));
  AddAction(EcrAction("write", write, kCategory, [this] { WriteRow(); }));
  AddAction(FileAction("make-read-file", read, kCategory, [this] { CreateReadFile(); }));
  AddAction(FileAction("make-write-file", write, kCategory, [this] { CreateWriteFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameOneRowTable::Configure(int, int, int) {
  for (TGridColumn& c : Columns) {
    // The function-number column loses its title here, while the other two get theirs back.
    if (c.FieldName == "FunctionNo") c.Title.clear();
    if (c.FieldName == "Description") c.Title = "Description";
    if (c.FieldName == "Value") c.Title = "Value";
  }
  const TOneRowTexts t = Texts();
  const std::pair<const char*, const char*> captions[] = {{"read", t.ReadEcr},
                                                          {"write", t.WriteEcr},
                                                          {"make-read-file", t.ReadFile},
                                                          {"make-write-file", t.WriteFile},
                                                          {"load-response", "Load from file"}};
  for (const auto& [id, caption] : captions) {
    // Ids without a matching action are skipped; the load action keeps its fixed caption.
    if (TFrameAction* a = FindAction(id)) {
      a->Caption = caption;
      a->Hint = caption;
    }
  }
}

TOneRowTexts TfrmFrameOneRowTable::Texts() const {
  return {"Read table from ECR",  "Read table from ECR", "Write table into ECR",
          "Write table into ECR", "Read table from ECR", "Write table into ECR"};
}

void TfrmFrameOneRowTable::FillFields() {
  // Default list: four rows, all titled "Field 1", with no function number and not reserved.
  for (int n = 1; n <= 4; ++n) AddField(n, "Field 1", 0, false);
}

void TfrmFrameOneRowTable::AddField(int fieldNo, const std::string& description, int functionNo,
                                    bool reserved) {
  MemTable.Append();
  MemTable.SetString("Description", description);
  MemTable.SetInteger("FieldNo", fieldNo);
  MemTable.SetBoolean("Reserved", reserved);
  // With function number 0 the field stays null, which is what keeps the F column hidden in Build.
  if (functionNo != 0) MemTable.SetInteger("FunctionNo", functionNo);
  MemTable.Post();
}

void TfrmFrameOneRowTable::RefillFields() {
  // Cancel first so an unposted edit does not survive into the emptied table.
  MemTable.Cancel();
  MemTable.EmptyTable();
  FillFields();
  MemTable.First();
}

void TfrmFrameOneRowTable::ClearTable() {
  RefillFields();
  // The host must hear of the refill so it can mark the page's table as changed.
  Host().TableChanged();
}

std::unique_ptr<TEcrTableThread> TfrmFrameOneRowTable::NewReadThread() const {
  auto worker = std::make_unique<TEcrReadOneRowTableThread>();
  worker->TableNo = EcrTableNo();
  return worker;
}

std::unique_ptr<TEcrTableThread> TfrmFrameOneRowTable::NewWriteThread() const {
  auto worker = std::make_unique<TEcrWriteOneRowTableThread>();
  worker->TableNo = EcrTableNo();
  return worker;
}

void TfrmFrameOneRowTable::ReadRow() {
  // Posting first makes sure a value still being typed goes to the worker.
  PostPendingEdit(MemTable);
  // Keeps the current FieldNo so the cursor can return to the same field once the worker has moved
  // it.
  const FieldValue current = MemTable.IsEmpty() ? FieldValue() : MemTable.Value("FieldNo");
  auto worker = NewReadThread();
  worker->Connection = Host().Connection();
  worker->Table = &MemTable;
  RunWorker(*worker, ReadCaption() + " " + std::to_string(worker->Connection.EcrLogNo));
  GoBackTo(MemTable, "FieldNo", current);
}

void TfrmFrameOneRowTable::WriteRow() {
  PostPendingEdit(MemTable);
  const FieldValue current = MemTable.IsEmpty() ? FieldValue() : MemTable.Value("FieldNo");
  auto worker = NewWriteThread();
  worker->Connection = Host().Connection();
  worker->Table = &MemTable;
  RunWorker(*worker, WriteCaption() + " " + std::to_string(worker->Connection.EcrLogNo));
  GoBackTo(MemTable, "FieldNo", current);
}

void TfrmFrameOneRowTable::CreateReadFile() {
  if (!AskCommandFileName()) return;
  MakeReadFile(CommandFileName, ResponseFileExt());
}

void TfrmFrameOneRowTable::CreateWriteFile() {
  PostPendingEdit(MemTable);
  if (!AskCommandFileName()) return;
  WriteFileLines(CommandFileName, {MakeWriteLine()});
}

void TfrmFrameOneRowTable::LoadFromFile() {
  const auto path = AskResponseFile(ResponseFileExt());
  if (!path) return;
  LoadResponseFile(ReadFileLines(*path));
}

void TfrmFrameOneRowTable::LoadResponseFile(const std::vector<std::string>& lines) {
  PostPendingEdit(MemTable);
  // A file of another table is refused before any row is touched.
  CheckResponseTable(lines);
  // When the scope ends, it cancels any open edit, moves to the first row and notifies the host,
  // even if a line throws.
  TableLoadScope scope(MemTable, Host());
  for (const std::string& line : lines) ApplyResponseLine(line);
}

std::string TfrmFrameOneRowTable::RowNumberedWriteLine() const {
  // For example, table 5 with values 3 and 0 gives "W5;1;3;0;".
  return "W" + std::to_string(EcrTableNo()) + ";1;" + OneRowFieldsText(MemTable);
}

std::string TfrmFrameOneRowTable::PlainWriteLine() const {
  return "W" + std::to_string(EcrTableNo()) + ";" + OneRowFieldsText(MemTable);
}

void TfrmFrameOneRowTable::ApplyValues(std::string line, int leadingFields) {
  // Row-numbered responses start with the table and the row number (2 fields); plain responses
  // start with the table number only (1 field).
  for (int i = 0; i < leadingFields; ++i) CutField(line, 1);
  const int value = MemTable.FieldIndex("Value");
  for (Bookmark b : MemTable.Bookmarks()) {
    std::string field = CutField(line, 1);
    // A blank field becomes "0", so the values never go empty. For example, "5;1;12;;7" gives the
    // rows 12, 0 and 7.
    if (TrimText(field).empty()) field = "0";
    MemTable.GotoBookmark(b);
    MemTable.Edit();
    MemTable.SetAsText(value, field);
    MemTable.Post();
  }
}

}  // namespace till::prog
