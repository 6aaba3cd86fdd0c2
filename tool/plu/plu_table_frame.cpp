/*
 * Runs the item-lines page of table 0 as a memory table with one row per line, and validates the
 * row on every post. Rows come from FillLines and ResizeLines, from ECR answers through PutAnswer,
 * and from response files. Each post passes through PostChecks, where a derived page's CheckKey
 * may rewrite Line from PLU. The workers call the row routines on the current row. Outgoing data
 * is built per row: RowValues for the ECR and FileFields for command files, with barcodes split
 * into high and low parts or joined back on the way.
 */
#include "tool/plu/plu_table_frame.h"

#include <memory>
#include <stdexcept>

#include "common/fields.h"
#include "common/message_box.h"
#include "tool/plu/cursor_keeper.h"
#include "tool/plu/plu_file_rows.h"
#include "tool/plu/plu_format.h"
#include "tool/plu/plu_table_threads.h"

namespace till::prog {
namespace {

// Department is appended last and only for layouts that carry it. Line is a required field only
// when the layout asks for it.
std::vector<MemFieldDef> LineFields(const TfrmFramePluTable::TLayout& layout) {
  std::vector<MemFieldDef> fields = {
      {"Line", FieldType::Integer, 0, layout.LineRequired},
      {"PLU", FieldType::LargeInt, 0, false},
      {"Name", FieldType::String, 22, false},
      {"VAT", FieldType::Integer, 0, false},
      {"Bar", FieldType::String, 13, false},
      {"Price", FieldType::Currency, 0, false, 2},
      {"PrcType", FieldType::Integer, 0, false},
      {"Stn", FieldType::Integer, 0, false},
      {"Grp", FieldType::Integer, 0, false},
  };
  if (layout.Department) fields.push_back({"Department", FieldType::Integer, 0, false});
  return fields;
}

// These are the field names and the barcode error text handed to the shared item-default and
// item-value checks.
const TPluItemFields kLineFields{"PLU", "VAT", "Price", "\";\" is not a valid symbol in item barcode!"};

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

TfrmFramePluTable::TfrmFramePluTable(IFrameHost& host, TLayout layout)
    : TfrmBaseFrame(host), itemLines_(host.ItemLinesCount()), department_(layout.Department) {
  MemTable.DefineFields(LineFields(layout));
  MemTable.SetPrimaryIndex("mtItemsByLine", {"Line"}, true);
  // The hooks dispatch virtually when they fire, which is after construction. So a derived page's
  // SetRowDefaults and CheckKey take part in every insert and post, including those made by
  // FillLines and ResizeLines.
  MemTable.AfterInsert = [this](::till::prog::MemTable&) { SetRowDefaults(); };
  MemTable.BeforePost = [this](::till::prog::MemTable&) { PostChecks(); };
  // Reduced pages get no read actions and no file actions. The write actions and table commands
  // are added for every layout.
  AddPageActions(layout.Reduced);
}

void TfrmFramePluTable::AddPageActions(bool reduced) {
  const unsigned ecr = fpEcrMenu | fpPageToolBar;
  const unsigned ftp = fpFtpMenu | fpFtpToolBar;
  if (!reduced) {
    AddAction({"read", "Read all lines", "", "ECRCommands", ecr, [this] { ReadAllLines(); }});
    AddAction({"read-selected", "Read selected items", "", "ECRCommands", ecr,
               [this] { ReadSelectedItems(); }, true});
  }
  AddAction({"write", "Write all lines", "", "ECRCommands", ecr, [this] { WriteAllLines(); }});
  AddAction({"write-selected", "Write selected lines", "", "ECRCommands", ecr,
             [this] { WriteSelectedItemLines(); }, true});
  AddAction({"previous-valid", "Go to previous valid item", "", "TableCommands", ecr,
             [this] { GotoPriorValidItem(); }});
  AddAction(
      {"next-valid", "Go to next valid item", "", "TableCommands", ecr, [this] { GotoNextValidItem(); }});
  AddAction({"goto-line", "Go to line number", "", "TableCommands", ecr, [this] { GotoLineNumber(); }});
  AddAction({"clear-selected", "Clear selected items", "", "TableCommands", ecr,
             [this] { ClearSelectedLines(); }, true});
  AddAction({"set-count", "Set count lines", "", "TableCommands", ecr, [this] { SetLineCount(); }});
  if (reduced) return;
  AddAction({"make-write-file", "Write all lines", "", "FileCommands", ftp, [this] { FTPWriteALLItems(); }});
  AddAction({"make-write-selected-file", "Write selected lines", "", "FileCommands", ftp,
             [this] { FTPWriteSelectedItems(); }, true});
  AddAction({"make-read-file", "Read all lines", "", "FileCommands", ftp, [this] { FTPReadALLItems(); }});
  AddAction({"make-read-selected-file", "Read selected items", "", "FileCommands", ftp,
             [this] { FTPReadSelectedItems(); }, true});
  AddAction({"load-response", "Load from file", "", "FileCommands", ftp, [this] { LoadFromFile(); }});
}

// Only the item-line count is used. It must be stored before FillLines, which builds exactly
// itemLines_ rows.
void TfrmFramePluTable::Configure(int, int itemLines, int) {
  itemLines_ = itemLines;
  SetColumns();
  FillLines();
}

TGridColumn TfrmFramePluTable::Column(const char* field, const char* title, bool visible) const {
  TGridColumn c;
  c.FieldName = field;
  c.Title = title;
  c.Visible = visible;
  if (c.FieldName == "Price") c.DisplayFormat = "0.00";
  if (c.FieldName == "Name") c.Width = 180;
  if (c.FieldName == "Bar") c.Width = 120;
  return c;
}

void TfrmFramePluTable::SetColumns() {
  Columns = {Column("Line", "Line"),          Column("PLU", "PLU code"),
             Column("Name", "Name"),          Column("VAT", "VAT"),
             Column("Bar", "Barcode"),        Column("Price", "Price"),
             Column("PrcType", "Type price"), Column("Stn", "Stand"),
             Column("Grp", "Group")};
  Columns[0].ReadOnly = true;
  Permissions = {true, false, false};
}

void TfrmFramePluTable::ClearTable() { FillLines(); }

// Stops at the first row with a name, a non-zero price, or a barcode other than empty or "0".
// Price and Bar go through FindField, so a missing field is skipped instead of failing.
bool TfrmFramePluTable::LinesHoldData() const {
  const int name = MemTable.FieldIndex("Name");
  const int price = MemTable.FindField("Price");
  const int bar = MemTable.FindField("Bar");
  for (Bookmark b : MemTable.Bookmarks()) {
    if (!MemTable.ValueAt(b, name).AsText().empty()) return true;
    if (price >= 0 && MemTable.ValueAt(b, price).AsNumber() != 0) return true;
    if (bar >= 0) {
      const std::string& code = MemTable.ValueAt(b, bar).AsText();
      if (!code.empty() && code != "0") return true;
    }
  }
  return false;
}

void TfrmFramePluTable::FillLines() {
  MemTable.EmptyTable();
  for (int i = 1; i <= itemLines_; ++i) {
    MemTable.Append();
    MemTable.SetInteger("Line", i);
    // Keyed pages need the PLU here because their CheckKey copies PLU into Line on post, so line i
    // keeps number i. The KL pages would also refuse a PLU of 0.
    if (KeyedByPlu()) MemTable.SetInteger("PLU", i);
    MemTable.Post();
  }
  MemTable.First();
  MemTable.ClearSelection();
}

void TfrmFramePluTable::SetRowDefaults() { SetPluItemDefaults(MemTable, kLineFields); }

// The common range checks run first, on the values as entered. CheckKey comes last because derived
// pages use it to refuse a key and to rewrite Line or Grp.
void TfrmFramePluTable::PostChecks() {
  CheckPluRange(MemTable, "PLU", "PLU", PluRange());
  CheckName();
  CheckPluItemValues(MemTable, kLineFields,
                     {VatRange(), StnRange(), GrpRange(), PriceRange(), PriceTypeRange()});
  CheckKey();
}

// Commits an edit left open in the grid before an action reads the table. The post runs
// PostChecks, so an invalid row throws and stops the action.
void TfrmFramePluTable::PostPending() {
  if (MemTable.State() != TableState::Browse) MemTable.Post();
}

std::string TfrmFramePluTable::Caption(const char* text) const {
  return PluFormat(text, int(Host().Connection().EcrLogNo));
}

TPluLine TfrmFramePluTable::RowValues() const {
  TPluLine v;
  v.Line = Int("Line");
  v.Plu = Int("PLU");
  v.Name = MemTable.AsString("Name");
  // An empty name goes out as one space.
  if (v.Name.empty()) v.Name = " ";
  v.Price = Int("Price");
  v.Stn = int(Int("Stn"));
  v.Grp = int(Int("Grp"));
  v.Vat = int(Int("VAT"));
  v.PrcType = int(Int("PrcType"));
  if (department_) v.Department = int(Int("Department"));
  // For example, 5901234123457 goes out as high 59012 and low 34123457. A short code goes as "0"
  // and the code itself, and an empty one as "0" and "0".
  auto [high, low] = SplitBarcodeForEcr(MemTable.AsString("Bar"));
  v.BarHigh = std::move(high);
  v.BarLow = std::move(low);
  return v;
}

TPluLine TfrmFramePluTable::ReadLineOf(TEcrPluTableCommands& commands, int64_t line) {
  return department_ ? commands.ReadLineDepartment(line) : commands.ReadLine(line);
}

// Fills a row already in edit or insert state. The caller posts it, so the checks judge the
// answer's values.
void TfrmFramePluTable::PutAnswer(const TPluLine& answer, int64_t line) {
  if (answer.Plu == kNoItemPlu) {
    // An answer without an item shows as an empty line (on pages keyed by PLU the line keeps
    // its PLU, which is its key).
    SetRowDefaults();
    // Defaults come first, so an answer with no item still leaves valid VAT, stand and price. On
    // keyed pages the PLU is set back to the line, so the post keeps the row on its line.
    if (KeyedByPlu())
      MemTable.SetInteger("PLU", line);
    else
      MemTable.SetNull("PLU");
    MemTable.SetNull("Name");
    MemTable.SetNull("Bar");
    return;
  }
  if (answer.Plu == 0)
    MemTable.SetNull("PLU");
  else
    MemTable.SetInteger("PLU", answer.Plu);
  // A blank name is how an empty name comes back (it is sent as one space).
  MemTable.SetString("Name", IsBlank(answer.Name) ? std::string() : Utf8Left(answer.Name, 22));
  MemTable.SetInteger("VAT", answer.Vat);
  MemTable.SetInteger("Stn", answer.Stn);
  // Department pages zero the group here; pTAB's CheckKey copies the department into Grp on post.
  if (department_) {
    MemTable.SetInteger("Department", answer.Department);
    MemTable.SetInteger("Grp", 0);
  } else {
    MemTable.SetInteger("Grp", answer.Grp);
  }
  MemTable.SetInteger("PrcType", answer.PrcType);
  MemTable.SetInteger("Price", answer.Price);
  // High 59012 and low 34123457 join back to 5901234123457, and parts that are only zeros give an
  // empty barcode.
  MemTable.SetString("Bar", JoinEcrBarcode(answer.BarHigh, answer.BarLow));
}

void TfrmFramePluTable::ReadItemLine(TEcrPluTableCommands& commands) {
  const int64_t line = Int("Line");
  const TPluLine answer = ReadLineOf(commands, line);
  MemTable.Edit();
  PutAnswer(answer, line);
  MemTable.Post();
}

void TfrmFramePluTable::ReadItemLineAppend(TEcrPluTableCommands& commands, int64_t line) {
  const TPluLine answer = ReadLineOf(commands, line);
  // Append fires AfterInsert first, so the defaults are in place before the answer overwrites
  // them.
  MemTable.Append();
  PutAnswer(answer, line);
  MemTable.Post();
}

void TfrmFramePluTable::WriteItemLine(TEcrPluTableCommands& commands) {
  const TPluLine v = RowValues();
  if (department_)
    commands.WriteLineDepartment(v);
  else
    commands.WriteLine(v);
}

// --- ECR actions ---

void TfrmFramePluTable::ReadAllLines() {
  PostPending();
  // The warning is asked only when some line holds data, since overwriting empty lines loses
  // nothing.
  if (LinesHoldData() &&
      ShowMessageBox("Reading ALL items from ECR will destroy existing item lines!\r\nAre you sure ?",
                     mkWarning, MessageButtons::YesNo) != MessageResult::Yes)
    return;
  plu_table::TEcrReadAllItemsThread worker;
  worker.Connection = Host().Connection();
  worker.Page = this;
  worker.Table = &MemTable;
  worker.StartRows = int(MemTable.RecordCount());
  RunWorker(worker, Caption("Read ALL item lines from ECR %d"));
  MemTable.ClearSelection();
  MemTable.First();
}

void TfrmFramePluTable::ReadSelectedItems() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  plu_table::TEcrReadSelectedItemsThread worker;
  worker.Connection = Host().Connection();
  worker.Page = this;
  worker.Table = &MemTable;
  RunWorker(worker, Caption("Read selected item lines from ECR %d"));
}

void TfrmFramePluTable::WriteAllLines() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (ShowMessageBox("Write ALL item lines to ECR\r\nAre you sure ?", mkWarning, MessageButtons::YesNo) !=
      MessageResult::Yes)
    return;
  // The current line is remembered because the worker moves the cursor through the rows. It is
  // restored only when RunWorker reports success.
  const int64_t line = Int("Line");
  plu_table::TEcrWriteItemsThread worker;
  worker.Connection = Host().Connection();
  worker.Page = this;
  worker.Table = &MemTable;
  if (RunWorker(worker, Caption("Write ALL item lines into ECR %d")))
    MemTable.Locate("Line", FieldValue::Number(line));
}

void TfrmFramePluTable::WriteSelectedItemLines() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (ShowMessageBox("Write selected items to ECR\r\nAre you sure ?", mkWarning, MessageButtons::YesNo) !=
      MessageResult::Yes)
    return;
  const int64_t line = Int("Line");
  plu_table::TEcrWriteSelectedItemThread worker;
  worker.Connection = Host().Connection();
  worker.Page = this;
  worker.Table = &MemTable;
  if (RunWorker(worker, Caption("Write selected items into ECR %d")))
    MemTable.Locate("Line", FieldValue::Number(line));
}

// --- table commands ---

void TfrmFramePluTable::GotoNextValidItem() {
  PostPending();
  // Steps off the current row first, then skips rows whose PLU reads as 0. If no later row holds
  // an item, the cursor ends at the end of the table.
  MemTable.Next();
  while (!MemTable.Eof() && Int("PLU") == 0) MemTable.Next();
}

void TfrmFramePluTable::GotoPriorValidItem() {
  PostPending();
  MemTable.Prior();
  while (!MemTable.Bof() && Int("PLU") == 0) MemTable.Prior();
}

void TfrmFramePluTable::GotoLineNumber() {
  PostPending();
  // The range is the table's row count, which can differ from itemLines_ after "Set count lines".
  const int count = int(MemTable.RecordCount());
  const auto text =
      Host().InputText(ApplicationTitle(), PluFormat("Go to line number (%d - %d):", 1, count), "");
  if (!text) return;
  // Text that is not a number becomes 0 and is refused like any out-of-range value. With 2500
  // rows, 2501 is refused and 2500 is found by its Line.
  const int64_t n = PluNumberDef(*text, 0);
  if (n < 1 || n > count) throw std::runtime_error("Wrong line number !");
  MemTable.Locate("Line", FieldValue::Number(n));
}

// Resets the current row to defaults and empties its name and barcode. The post runs the checks
// like any edit.
void TfrmFramePluTable::ClearRow() {
  MemTable.Edit();
  SetRowDefaults();
  // A page keyed by PLU keeps the key: without it the row would lose its line.
  if (!KeyedByPlu()) MemTable.SetNull("PLU");
  MemTable.SetString("Name", "");
  MemTable.SetString("Bar", "");
  MemTable.Post();
}

void TfrmFramePluTable::ClearSelectedLines() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (ShowMessageBox("Are you sure you want to clear selected item lines ?", mkQuestion,
                     MessageButtons::YesNo) != MessageResult::Yes)
    return;
  const auto selected = MemTable.SelectedRows();
  // With no rows selected, only the current row is cleared.
  if (selected.empty()) {
    ClearRow();
    return;
  }
  CursorKeeper keeper(MemTable);
  for (Bookmark b : selected) {
    MemTable.GotoBookmark(b);
    ClearRow();
  }
}

void TfrmFramePluTable::SetLineCount() {
  PostPending();
  const auto text = Host().InputText(ApplicationTitle(),
                                     "Set item lines count to:", std::to_string(MemTable.RecordCount()));
  if (!text) return;
  const int limit = LineCountLimit();
  // Text that is not a number parses as 0 and fails the range test. For example, "3000" passes on
  // the base page, whose limit is kMaxItemLines.
  const int64_t count = PluNumberDef(*text, 0);
  if (count < 1 || count > limit)
    throw std::runtime_error(
        PluFormat("Wrong lines count !\r\nValid values are between %d and %d", 1, limit));
  ResizeLines(int(count));
  // The host is told the new count only after the rows are resized, so a failed resize leaves the
  // host's count unchanged.
  Host().SetItemLinesCount(int(count));
}

void TfrmFramePluTable::ResizeLines(int count) {
  if (count < 0 || std::size_t(count) == MemTable.RecordCount()) return;
  if (std::size_t(count) < MemTable.RecordCount()) {
    // Shrinking deletes rows, starting at the last one, until the count is reached.
    MemTable.Last();
    while (MemTable.RecordCount() > std::size_t(count)) MemTable.Delete();
  } else {
    MemTable.Last();
    const char* key = KeyedByPlu() ? "PLU" : "Line";
    int64_t next = MemTable.IsEmpty() ? 1 : Int(key) + 1;
    while (MemTable.RecordCount() < std::size_t(count)) {
      MemTable.Append();
      MemTable.SetInteger(key, next++);
      // A refused post cancels the half-made row before rethrowing. Rows appended before it stay.
      try {
        MemTable.Post();
      } catch (...) {
        MemTable.Cancel();
        throw;
      }
    }
  }
  MemTable.ClearSelection();
  MemTable.First();
}

// --- offline files ---

TPluFileLine TfrmFramePluTable::FileFields() const {
  // Values are taken as the table gives them, except the price, which is formatted with two
  // decimals or left empty when null.
  TPluFileLine v;
  v.Line = MemTable.AsString("Line");
  v.Plu = MemTable.AsString("PLU");
  v.Name = MemTable.AsString("Name");
  v.Price = MemTable.IsNull("Price") ? std::string() : FormatCurrency2(Int("Price"));
  v.Stn = MemTable.AsString("Stn");
  v.Grp = MemTable.AsString("Grp");
  v.Vat = MemTable.AsString("VAT");
  v.PrcType = MemTable.AsString("PrcType");
  if (department_) v.Department = MemTable.AsString("Department");
  v.Bar = MemTable.AsString("Bar");
  return v;
}

// The department flag also selects the pTAB field order of the write line.
std::string TfrmFramePluTable::FormatWriteLine() { return PluLineFileWriteLine(FileFields(), department_); }

// Rows with a null PLU, such as lines never filled or lines cleared on pages not keyed by PLU, are
// left out of the all-lines file.
void TfrmFramePluTable::WriteAllToFile(const std::string& fileName) {
  WriteFileLines(fileName, AllRowLines(
                               MemTable, [this] { return FormatWriteLine(); },
                               [this] { return !MemTable.IsNull("PLU"); }));
}

void TfrmFramePluTable::WriteSelectedToFile(const std::string& fileName) {
  WriteFileLines(fileName, SelectedRowLines(MemTable, [this] { return FormatWriteLine(); }));
}

void TfrmFramePluTable::ReadSelectedToFile(const std::string& fileName) {
  WriteFileLines(fileName, SelectedReadLines(MemTable, "Line"));
}

// Each non-blank line updates the row with the same line number or appends a new one.
// CheckResponseTable sees all the lines before any row changes.
void TfrmFramePluTable::LoadResponseFile(const std::string& fileName) {
  const std::vector<std::string> lines = ReadFileLines(fileName);
  CheckResponseTable(lines);
  for (const std::string& text : lines) {
    if (IsBlank(text)) continue;
    std::string s = text;
    // After the first field is dropped, field 1 is the line, 2 the PLU, 3 the name, 4 the price, 6
    // the stand, 7 the group or department, 8 VAT, 9 the price type, and 11 and 12 the barcode
    // parts.
    CutField(s, 1);
    const int64_t line = PluNumberDef(GetField(s, 1), 0);
    // A refused line number leaves no half-made row behind either.
    try {
      if (MemTable.Locate("Line", FieldValue::Number(line))) {
        MemTable.Edit();
      } else {
        MemTable.Append();
        MemTable.SetInteger("Line", line);
      }
      const int64_t plu = PluNumberDef(GetField(s, 2), 0);
      // A PLU of 0 becomes null on line-keyed pages. PLU-keyed pages keep the 0 for CheckKey to
      // judge.
      if (plu == 0 && !KeyedByPlu())
        MemTable.SetNull("PLU");
      else
        MemTable.SetInteger("PLU", plu);
      MemTable.SetString("Name", GetField(s, 3));
      MemTable.SetInteger("Price", ParseCurrency(GetField(s, 4)).value_or(0));
      MemTable.SetInteger("Stn", PluIntDef(GetField(s, 6), 0));
      if (department_)
        MemTable.SetInteger("Department", PluIntDef(GetField(s, 7), 0));
      else
        MemTable.SetInteger("Grp", PluIntDef(GetField(s, 7), 0));
      MemTable.SetInteger("VAT", PluIntDef(GetField(s, 8), 0));
      MemTable.SetInteger("PrcType", PluIntDef(GetField(s, 9), 0));
      MemTable.SetString("Bar", JoinFileBarcode(GetField(s, 11), GetField(s, 12)));
      MemTable.Post();
    } catch (...) {
      // The failing row's edit or insert is dropped and the error passed on; rows loaded before it
      // stay.
      MemTable.Cancel();
      throw;
    }
  }
  MemTable.First();
}

void TfrmFramePluTable::FTPWriteALLItems() {
  PostPending();
  if (AskCommandFileName()) WriteAllToFile(CommandFileName);
}

void TfrmFramePluTable::FTPWriteSelectedItems() {
  PostPending();
  if (AskCommandFileName()) WriteSelectedToFile(CommandFileName);
}

void TfrmFramePluTable::FTPReadALLItems() {
  if (AskCommandFileName()) MakeReadFile(CommandFileName, ".RI");
}

void TfrmFramePluTable::FTPReadSelectedItems() {
  PostPending();
  if (AskCommandFileName()) ReadSelectedToFile(CommandFileName);
}

void TfrmFramePluTable::LoadFromFile() {
  PostPending();
  const auto file = AskResponseFile(".RI");
  if (file) LoadResponseFile(*file);
}

}  // namespace till::prog
