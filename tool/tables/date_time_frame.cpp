/*
 * Keeps one row of date and time, which the actions fill from the PC clock, fill from the ECR, or
 * send to the ECR. Every action first calls GoToTheRow, which posts any pending edit and recreates
 * the row if the table was emptied. That way the edit and the workers always find the first row.
 */
#include "tool/tables/date_time_frame.h"

#include "tool/shell/field_text.h"
#include "tool/tables/ecr_date_time_thread.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr const char* kCategory = "DateTime";
constexpr const char* kCaption = "Set date and time";

}  // namespace

TfrmFrameSetDateTime::TfrmFrameSetDateTime(IFrameHost& host) : TfrmBaseFrame(host) {
  MemTable.DefineFields({{"Date", FieldType::Date}, {"Time", FieldType::Time}});
  Columns = {Column("Date", "Date", 130, false, "dd.mm.yyyy"), Column("Time", "Time", 64, false, "hh:mm")};
  Permissions = {true, false, false};
  // The row exists from construction on, so the page never starts empty.
  GoToTheRow();

  AddAction(
      EcrAction("load-from-pc", "Load date and time from PC", kCategory, [this] { SetDateTimeFromPC(); }));
  AddAction(EcrAction("read", "Read date and time from ECR", kCategory, [this] { ReadDateTime(); }));
  AddAction(EcrAction("write", "Write date and time into ECR", kCategory, [this] { WriteDateTime(); }));
}

void TfrmFrameSetDateTime::ClearTable() {
  MemTable.EmptyTable();
  GoToTheRow();
  Host().TableChanged();
}

void TfrmFrameSetDateTime::GoToTheRow() {
  PostPendingEdit(MemTable);
  // After ClearTable or any other emptying, one blank row is appended and posted again.
  if (MemTable.IsEmpty()) {
    MemTable.Append();
    MemTable.Post();
  }
  MemTable.First();
}

void TfrmFrameSetDateTime::SetDateTimeFromPC() {
  GoToTheRow();
  const std::time_t now = Now();
  std::tm local{};
  // localtime_r gives the PC's local time. tm_year counts from 1900 and tm_mon from 0, hence the
  // corrections passed to EncodeDate.
  localtime_r(&now, &local);
  MemTable.Edit();
  MemTable.SetValue("Date",
                    FieldValue::Number(EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)));
  MemTable.SetValue("Time", FieldValue::Number(EncodeTime(local.tm_hour, local.tm_min, local.tm_sec)));
  MemTable.Post();
  Host().TableChanged();
}

void TfrmFrameSetDateTime::ReadDateTime() {
  GoToTheRow();
  // The worker writes into MemTable through this pointer, which is why the row is made current
  // before the run.
  TEcrReadDateTimeThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, kCaption);
}

void TfrmFrameSetDateTime::WriteDateTime() {
  GoToTheRow();
  TEcrWriteDateTimeClicheThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, kCaption);
}

}  // namespace till::prog
