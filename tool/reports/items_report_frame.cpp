/*
 * Builds the two item sales report pages on a shared base. The base holds a read-only table of
 * Plu, Qty and Total keyed by Plu, and offers three actions: read from the ECR, make a request
 * file, and load a response file. The base drives each flow, and each subclass supplies its worker
 * and how one response line becomes a row. The item-lines page keeps only sold, numbered lines
 * when loading, while the database page appends every parsed line.
 */
#include "tool/reports/items_report_frame.h"

#include "tool/reports/ecr_get_items_report_threads.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kCategory = "Read only tables";

}  // namespace

TfrmFrameItemsReport::TfrmFrameItemsReport(IFrameHost& host, const char* fileAction) : TfrmBaseFrame(host) {
  MemTable.DefineFields(
      {{"Plu", FieldType::LargeInt}, {"Qty", FieldType::Currency}, {"Total", FieldType::Currency}});
  // Rows are keyed by Plu, so each PLU can appear once.
  MemTable.SetPrimaryIndex("mtItemsRepByPlu", {"Plu"});
  Columns = {Column("Plu", "Plu", 140, true), Column("Qty", "Qty", 90, true, "0.000"),
             Column("Total", "Total", 100, true, "0.00")};
  Permissions = {false, false, false};
  AddAction(EcrAction("read", "Get items report from ECR", kCategory, [this] { ReadReport(); }));
  AddAction(FileAction("make-read-file", fileAction, kCategory, [this] { CreateReportFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameItemsReport::Configure(int, int, int) {
  Columns[0].Title = "PLU code";
  Columns[1].Title = "Quantity";
  Columns[2].Title = "Total";
}

void TfrmFrameItemsReport::ReadReport() {
  PostPendingEdit(MemTable);
  // The question is asked only when there are rows to lose; an empty table is read without asking.
  if (!MemTable.IsEmpty() &&
      !AskYesNo("Reading items report from ECR will destroy existing items report!\r\nAre you sure ?"))
    return;
  // Emptied before the run, because the workers only append.
  MemTable.EmptyTable();
  RunReportThread(FormatNumber("Read items report from ECR %d", Host().Connection().EcrLogNo));
  // The first row becomes current once the worker has run.
  MemTable.First();
}

void TfrmFrameItemsReport::CreateReportFile() {
  if (!AskCommandFileName()) return;
  MakeReportFile(CommandFileName);
}

void TfrmFrameItemsReport::LoadFromFile() {
  const auto path = AskResponseFile(".RRI");
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameItemsReport::LoadResponseLines(const std::vector<std::string>& lines) {
  PostPendingEdit(MemTable);
  // An ECR without sales leaves an empty report file: it adds no row and is no other table's file.
  if (HoldsNoLines(lines)) return;
  // A response file of another table is refused before any row is appended.
  CheckResponseTable(lines);
  TableLoadScope scope(MemTable, Host());
  for (const std::string& line : lines) LoadResponseLine(line);
}

TfrmFramePLUTableReport::TfrmFramePLUTableReport(IFrameHost& host)
    : TfrmFrameItemsReport(host, "Create a file for reading items report from ECR") {}

void TfrmFramePLUTableReport::RunReportThread(const std::string& caption) {
  // A fresh worker for each read, given the host's connection and this page's table.
  TEcrGetItemsReportThread_2 worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, caption);
}

void TfrmFramePLUTableReport::LoadResponseLine(const std::string& line) {
  const TItemReportLine r = ParseItemLineReport(line);
  // Keeps the same rows the ECR read keeps, and also requires a line above 0. For example, a line
  // with quantity 0 is dropped.
  if (r.Line > 0 && r.Plu > 0 && r.Qty > 0 && r.Total > 0) AppendItemReportRow(MemTable, r);
}

TfrmFramePLUDatabaseReport::TfrmFramePLUDatabaseReport(IFrameHost& host)
    : TfrmFrameItemsReport(host, "Get items report from ECR") {}

void TfrmFramePLUDatabaseReport::RunReportThread(const std::string& caption) {
  TEcrGetItemsReportThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, caption);
}

void TfrmFramePLUDatabaseReport::LoadResponseLine(const std::string& line) {
  // Every line is appended as parsed, with no sold-only filter.
  AppendItemReportRow(MemTable, ParseItemReport(line));
}

}  // namespace till::prog
