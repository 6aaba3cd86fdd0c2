/*
 * Backs the item database page with an in-memory table keyed uniquely by PLU. Each inserted row
 * gets defaults, and each post passes range checks first. Every ECR action hands the table, the
 * page and the host's connection to a worker from plu_database_threads, then runs it under a
 * caption that carries the ECR's log number. The workers read and write rows through RowItem and
 * PutItem. Each action that touches rows first posts any row still being edited. The selected-row
 * actions fall back to the current row when nothing is selected. The command-file hooks throw on
 * this page, so the file writes reach an exception unless a derived page overrides
 * FormatWriteLine.
 */
#include "tool/plu/plu_database_items_frame.h"

#include <stdexcept>

#include "common/message_box.h"
#include "tool/link/ecr_common_commands.h"
#include "tool/plu/plu_database_threads.h"
#include "tool/plu/plu_file_rows.h"
#include "tool/plu/plu_format.h"

namespace till::prog {
namespace {

// Gives the shared rule helpers this page's spellings: PLU, VAT and price are "Plu", "Vat" and
// "Prc" here. It also holds the text raised when a barcode contains ';'.
const TPluItemFields kItemFields{"Plu", "Vat", "Prc", "\";\" is not a valid symbol in barcode!"};

// Builds a grid column. The price shows two decimals, the name is 180 wide, and the PLU and
// barcode are 140 wide. Every other column keeps TGridColumn's default width.
TGridColumn Col(const char* field, const char* title) {
  TGridColumn c;
  c.FieldName = field;
  c.Title = title;
  if (c.FieldName == "Prc") c.DisplayFormat = "0.00";
  if (c.FieldName == "Name") c.Width = 180;
  if (c.FieldName == "Plu" || c.FieldName == "Bar") c.Width = 140;
  return c;
}

// Gives a worker everything its DoWork reads: the connection, this page (for RowItem and PutItem),
// and the table it walks. Each action calls this before RunWorker.
template <class Worker>
void Prepare(Worker& worker, TfrmFramePluDatabaseItems& page, MemTable& table,
             const EcrConnection& connection) {
  worker.Connection = connection;
  worker.Page = &page;
  worker.Table = &table;
}

}  // namespace

TfrmFramePluDatabaseItems::TfrmFramePluDatabaseItems(IFrameHost& host) : TfrmBaseFrame(host) {
  // The name field holds 22 characters, which matches PutItem's cut. The barcode holds 13. The
  // price is a currency field, which RowItem and PutItem read and write as an integer.
  MemTable.DefineFields({
      {"Plu", FieldType::LargeInt, 0, true},
      {"Name", FieldType::String, 22, false},
      {"Vat", FieldType::Integer, 0, false},
      {"Bar", FieldType::String, 13, false},
      {"Prc", FieldType::Currency, 0, false, 2},
      {"PrcType", FieldType::Integer, 0, false},
      {"Stn", FieldType::Integer, 0, false},
      {"Grp", FieldType::Integer, 0, false},
  });
  // The index is unique on Plu, so no two rows can share a PLU. The readers append rows keyed by
  // the PLU the ECR answers with.
  MemTable.SetPrimaryIndex("mtItemsByPlu", {"Plu"}, true);
  // Each inserted row starts with the shared defaults, and each post must pass PostChecks.
  MemTable.AfterInsert = [this](::till::prog::MemTable&) { SetRowDefaults(); };
  MemTable.BeforePost = [this](::till::prog::MemTable&) { PostChecks(); };
  Columns = {Col("Plu", "PLU code"), Col("Name", "Name"),          Col("Vat", "VAT"),   Col("Bar", "Barcode"),
             Col("Prc", "Price"),    Col("PrcType", "Type price"), Col("Stn", "Stand"), Col("Grp", "Group")};
  Permissions = {true, true, true};

  // These flags choose where an action shows. The ECR actions go on the ECR menu and the page
  // toolbar, and the file actions go on the file menu and toolbar. The three current-item actions
  // below pass 0.
  const unsigned ecr = fpEcrMenu | fpPageToolBar;
  const unsigned ftp = fpFtpMenu | fpFtpToolBar;
  AddAction({"read", "Read all lines", "", "ECRCommands", ecr, [this] { ReadAllItems(); }});
  AddAction({"read-selected", "Read selected items", "", "ECRCommands", ecr, [this] { ReadSelectedItems(); },
             true});
  AddAction({"write", "Write all lines", "", "ECRCommands", ecr, [this] { WriteAllItems(); }});
  AddAction({"write-selected", "Write selected lines", "", "ECRCommands", ecr,
             [this] { WriteSelectedItems(); }, true});
  AddAction({"delete-all", "Delete all lines", "", "ECRCommands", ecr, [this] { DeleteAllItems(); }});
  AddAction({"delete-selected", "Delete selected lines", "", "ECRCommands", ecr,
             [this] { DeleteSelectedItems(); }, true});
  // Reached through the "selected" actions when no row is selected.
  AddAction({"read-current", "Read current item", "", "ECRCommands", 0, [this] { ReadCurrentItem(); }});
  AddAction({"write-current", "Write current item", "", "ECRCommands", 0, [this] { WriteCurrentItem(); }});
  AddAction({"delete-current", "Delete current item", "", "ECRCommands", 0, [this] { DeleteCurrentItem(); }});
  AddAction({"make-write-file", "Write all lines", "", "FileCommands", ftp, [this] { FTPWriteAllItems(); }});
  AddAction({"make-write-selected-file", "Write selected lines", "", "FileCommands", ftp,
             [this] { FTPWriteSelectedItems(); }, true});
  AddAction({"make-read-file", "Read all lines", "", "FileCommands", ftp, [this] { FTPReadAllItems(); }});
  AddAction({"make-read-selected-file", "Read selected items", "", "FileCommands", ftp,
             [this] { FTPReadSelectedItems(); }, true});
  AddAction({"load-response", "Load from file", "", "FileCommands", ftp, [this] { LoadFromFile(); }});
}

// Sets VAT, price, price type, stand and group. The PLU, name and barcode stay for the user to
// fill in.
void TfrmFramePluDatabaseItems::SetRowDefaults() { SetPluItemDefaults(MemTable, kItemFields); }

// Runs before each post. The PLU range is checked first, then the name hook that derived pages may
// override, then the shared checks with this page's virtual ranges. The first failing check
// throws, and the later checks do not run.
void TfrmFramePluDatabaseItems::PostChecks() {
  CheckPluRange(MemTable, "PLU", "Plu", PluRange());
  CheckName();
  CheckPluItemValues(MemTable, kItemFields,
                     {VatRange(), StnRange(), GrpRange(), PriceRange(), PriceTypeRange()});
}

// Builds the item the write workers send from the current row. The price is the Prc field read as
// an integer, in the same units PutItem writes back.
TPluItem TfrmFramePluDatabaseItems::RowItem() const {
  TPluItem v;
  v.Plu = Int("Plu");
  v.Name = MemTable.AsString("Name");
  v.Vat = int(Int("Vat"));
  v.Bar = MemTable.AsString("Bar");
  v.Price = Int("Prc");
  v.PrcType = int(Int("PrcType"));
  v.Stn = int(Int("Stn"));
  v.Grp = int(Int("Grp"));
  return v;
}

// Copies an ECR answer into the row being appended or edited, covering every field except Plu.
// Either the caller has set Plu already, or the row already has it. The name is cut by Utf8Left to
// 22 so it fits the field.
void TfrmFramePluDatabaseItems::PutItem(const TPluItem& item) {
  MemTable.SetString("Name", Utf8Left(item.Name, 22));
  MemTable.SetInteger("Vat", item.Vat);
  MemTable.SetString("Bar", item.Bar);
  MemTable.SetInteger("Prc", item.Price);
  MemTable.SetInteger("PrcType", item.PrcType);
  MemTable.SetInteger("Stn", item.Stn);
  MemTable.SetInteger("Grp", item.Grp);
}

// Posts an insert or edit still open in the grid, so a worker never starts from a half-edited row.
// The post runs PostChecks, which can throw.
void TfrmFramePluDatabaseItems::PostPending() {
  if (MemTable.State() != TableState::Browse) MemTable.Post();
}

// Fills the %d with the connection's EcrLogNo. For example, "Read ALL items from ECR %d" with log
// number 3 gives "Read ALL items from ECR 3".
std::string TfrmFramePluDatabaseItems::Caption(const char* text) const {
  return PluFormat(text, int(Host().Connection().EcrLogNo));
}

// Returns true only when the user answers Yes to the warning box.
bool TfrmFramePluDatabaseItems::Ask(const char* question) {
  return ShowMessageBox(question, mkWarning, MessageButtons::YesNo) == MessageResult::Yes;
}

// --- ECR actions ---

void TfrmFramePluDatabaseItems::ReadAllItems() {
  // Confirmation is asked only when rows would be lost, so an empty table is read without asking.
  // The table is emptied before the worker appends each item the ECR holds.
  PostPending();
  if (!MemTable.IsEmpty() &&
      !Ask("Reading ALL items from ECR will destroy all existing items!\r\nAre you sure ?"))
    return;
  MemTable.EmptyTable();
  plu_database::TEcrReadItemsThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Read ALL items from ECR %d"));
  // After the read, the selection is cleared and the cursor goes to the first row.
  MemTable.ClearSelection();
  MemTable.First();
}

void TfrmFramePluDatabaseItems::ReadSelectedItems() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  // With no row selected, the action works on the current row. The current-item actions are
  // reached this way, since they have no menu place.
  if (MemTable.SelectedCount() == 0) {
    ReadCurrentItem();
    return;
  }
  plu_database::TEcrReadSelectedItemsThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Read selected items from ECR %d"));
}

void TfrmFramePluDatabaseItems::ReadCurrentItem() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  plu_database::TEcrReadCurrentItemThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Read current item from ECR %d"));
}

void TfrmFramePluDatabaseItems::WriteAllItems() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (!Ask("Write ALL items to ECR\r\nAre you sure ?")) return;
  // The worker walks every row. The current PLU is kept so the cursor can go back to it, and here
  // that happens only when RunWorker reports success.
  const int64_t plu = Int("Plu");
  plu_database::TEcrWriteItemsThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  if (RunWorker(worker, Caption("Write ALL items into ECR %d")))
    MemTable.Locate("Plu", FieldValue::Number(plu));
}

void TfrmFramePluDatabaseItems::WriteSelectedItems() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (MemTable.SelectedCount() == 0) {
    WriteCurrentItem();
    return;
  }
  if (!Ask("Write selected items to ECR\r\nAre you sure ?")) return;
  // Unlike WriteAllItems, this puts the cursor back on the remembered PLU whatever RunWorker
  // returns.
  const int64_t plu = Int("Plu");
  plu_database::TEcrWriteSelectedItemThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Write selected items into ECR %d"));
  MemTable.Locate("Plu", FieldValue::Number(plu));
}

void TfrmFramePluDatabaseItems::WriteCurrentItem() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (!Ask("Write current item to ECR\r\nAre you sure ?")) return;
  plu_database::TEcrWriteCurrentItemThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Write current item into ECR %d"));
}

void TfrmFramePluDatabaseItems::DeleteAllItems() {
  PostPending();
  // There is no empty-table check here, because the worker deletes on the ECR and not from the
  // table. It runs even with no rows, and it leaves the local rows in place.
  if (!Ask("Delete ALL items from ECR\r\nAre you sure ?")) return;
  plu_database::TEcrDeleteALLItemsThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Delete ALL items from ECR %d"));
}

void TfrmFramePluDatabaseItems::DeleteSelectedItems() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (MemTable.SelectedCount() == 0) {
    DeleteCurrentItem();
    return;
  }
  if (!Ask("Delete selected items from ECR\r\nAre you sure ?")) return;
  plu_database::TEcrDeleteSelectedItemThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Delete selected items from ECR %d"));
  // The worker has already deleted the selected rows from the table, so only the leftover
  // selection is cleared.
  MemTable.ClearSelection();
}

void TfrmFramePluDatabaseItems::DeleteCurrentItem() {
  PostPending();
  if (MemTable.IsEmpty()) return;
  if (!Ask("Delete current item from ECR\r\nAre you sure ?")) return;
  plu_database::TEcrDeleteCurrentItemThread worker;
  Prepare(worker, *this, MemTable, Host().Connection());
  RunWorker(worker, Caption("Delete current item from ECR %d"));
  MemTable.ClearSelection();
}

// --- offline files ---

std::string TfrmFramePluDatabaseItems::FormatWriteLine() {
  // This page writes no command-file lines. WriteAllToFile and WriteSelectedToFile call this once
  // per row, so on this page they throw at the first row they reach.
  throw std::logic_error("TfrmFramePluDatabaseItems has no command-file format");
}

void TfrmFramePluDatabaseItems::ReadSelectedToFile(const std::string&) {
  throw std::logic_error("TfrmFramePluDatabaseItems has no command-file format");
}

void TfrmFramePluDatabaseItems::LoadResponseFile(const std::string&) {
  throw std::logic_error("TfrmFramePluDatabaseItems has no response-file format");
}

// Ignores the line. Unlike the other offline hooks on this page, it does not throw.
void TfrmFramePluDatabaseItems::LoadResponseLine(const std::string&) {}

void TfrmFramePluDatabaseItems::WriteAllToFile(const std::string& fileName) {
  // The keep test accepts every row, so the file gets one line per row in table order.
  WriteFileLines(fileName, AllRowLines(
                               MemTable, [this] { return FormatWriteLine(); }, [] { return true; }));
}

void TfrmFramePluDatabaseItems::WriteSelectedToFile(const std::string& fileName) {
  WriteFileLines(fileName, SelectedRowLines(MemTable, [this] { return FormatWriteLine(); }));
}

void TfrmFramePluDatabaseItems::FTPWriteAllItems() {
  PostPending();
  if (AskCommandFileName()) WriteAllToFile(CommandFileName);
}

void TfrmFramePluDatabaseItems::FTPWriteSelectedItems() {
  PostPending();
  if (AskCommandFileName()) WriteSelectedToFile(CommandFileName);
}

void TfrmFramePluDatabaseItems::FTPReadAllItems() {
  // Writes a read-all command file with the ".RI" suffix. Unlike the other file actions, it posts
  // no pending edit first.
  if (AskCommandFileName()) MakeReadFile(CommandFileName, ".RI");
}

void TfrmFramePluDatabaseItems::FTPReadSelectedItems() {
  PostPending();
  if (AskCommandFileName()) ReadSelectedToFile(CommandFileName);
}

void TfrmFramePluDatabaseItems::LoadFromFile() {
  PostPending();
  // An empty result from AskResponseFile loads nothing. A chosen file goes to LoadResponseFile,
  // which throws on this page.
  const auto file = AskResponseFile(".RI");
  if (file) LoadResponseFile(*file);
}

}  // namespace till::prog
