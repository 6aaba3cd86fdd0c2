/*
 * Implements the shared totals-by-number page: a read-only table of a number field and Total,
 * keyed by that number. The texts struct decides the ECR table, field name, titles, response
 * extension and progress caption, and the subclass supplies the worker. Reading empties the table
 * and runs the worker. Loading checks a response file and appends one row per line.
 */
#include "tool/reports/number_report_frame.h"

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kCategory = "Read only tables";

}  // namespace

TfrmFrameNumberReport::TfrmFrameNumberReport(IFrameHost& host, const TNumberReportTexts& texts)
    : TfrmBaseFrame(host), texts_(texts) {
  MemTable.DefineFields({{texts_.NumberField, FieldType::Integer}, {"Total", FieldType::Currency}});
  // With "Group" as the number field, the index is named "mtGroupsByGroup".
  MemTable.SetPrimaryIndex(std::string("mt") + texts_.NumberField + "sBy" + texts_.NumberField,
                           {texts_.NumberField});
  Columns = {Column(texts_.NumberField, texts_.NumberField, 64, true),
             Column("Total", "Total", 100, true, "0.00")};
  Permissions = {false, false, false};
  AddAction(EcrAction("read", texts_.ReadAction, kCategory, [this] { ReadReport(); }));
  AddAction(FileAction("make-read-file", texts_.FileAction, kCategory, [this] { CreateReadFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameNumberReport::Configure(int, int, int) {
  Columns[0].Title = texts_.NumberTitle;
  Columns[1].Title = "Total";
}

void TfrmFrameNumberReport::ReadReport() {
  PostPendingEdit(MemTable);
  // There is no question here: the rows are dropped before every read.
  MemTable.EmptyTable();
  auto worker = NewReportThread();
  // The worker gets the connection and the table before it runs, and appends into the emptied
  // table.
  worker->Connection = Host().Connection();
  worker->Table = &MemTable;
  RunWorker(*worker, FormatNumber(texts_.ProgressCaption, worker->Connection.EcrLogNo));
  MemTable.First();
}

void TfrmFrameNumberReport::CreateReadFile() {
  if (!AskCommandFileName()) return;
  MakeReadFile(CommandFileName, texts_.ResponseExt);
}

void TfrmFrameNumberReport::LoadFromFile() {
  const auto path = AskResponseFile(texts_.ResponseExt);
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameNumberReport::LoadResponseLines(const std::vector<std::string>& lines) {
  PostPendingEdit(MemTable);
  // An ECR without sales leaves an empty report file: it adds no row and is no other table's file.
  if (HoldsNoLines(lines)) return;
  CheckResponseTable(lines);
  TableLoadScope scope(MemTable, Host());
  for (const std::string& line : lines) {
    std::string rest = line;
    CutField(rest, 1);  // the table number
    // Each line is read as table;number;total. For example, "10;3;12.50;" gives number 3 and total
    // 12.50, and an unreadable value becomes 0.
    const int number = ReadIntDef(CutField(rest, 1), 0);
    const Currency total = ParseCurrency(CutField(rest, 1)).value_or(0);
    MemTable.Append();
    MemTable.SetInteger(texts_.NumberField, number);
    MemTable.SetValue("Total", FieldValue::Number(total));
    MemTable.Post();
  }
}

}  // namespace till::prog
