/*
 * Holds the payments page: the texts and table number it hands to the shared text-line frame, a
 * two-field memory table of Line and Text, and the read and write workers for ECR table 8. Loading
 * a response file appends one row per line to the rows already held.
 */
#include "tool/tables/payments_frame.h"

#include "common/fields.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

// The base frame keeps only a reference to this page, so the texts live for the whole program; the
// number 8 goes into every "W8;" and "R8;" line.
const TTextLinePage kPaymentsPage{
    8,
    "Payments",
    "Reading payments from ECR will destroy existing payments!\r\nAre you sure ?",
    "Write payments to ECR\r\nAre you sure ?",
    "Read payments from ECR %d",
    "Write payments into ECR %d",
    "Read payments from ECR",
    "Write payments into ECR",
    "Write payments into ECR",
    "Read payments from ECR",
    "",
};

}  // namespace

TfrmFramePayments::TfrmFramePayments(IFrameHost& host) : TfrmTextLineFrame(host, kPaymentsPage, true) {
  MemTable.DefineFields({{"Line", FieldType::Integer}, {"Text", FieldType::String, 10}});
  MemTable.SetPrimaryIndex("mtClicheByLine", {"Line"});
  // 10 * 11 gives the Text column 110 pixels for the 10-character field.
  Columns = {Column("Line", "Line"), Column("Text", "Text", 10 * 11)};
}

std::unique_ptr<TEcrTextLineThread> TfrmFramePayments::CreateReadThread() const {
  return std::make_unique<TEcrReadPaymentsThread>();
}

std::unique_ptr<TEcrTextLineThread> TfrmFramePayments::CreateWriteThread() const {
  return std::make_unique<TEcrWritePaymentsThread>();
}

void TfrmFramePayments::LoadFromFile() {
  // This page keeps the base frame's filter.
  const auto path = Host().OpenFileName(OpenDlg);
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFramePayments::LoadResponseLines(const std::vector<std::string>& lines) {
  // The scope is made before the check, so even when the check throws, the view is still brought
  // back to its first row.
  TableLoadScope scope(MemTable, Host());
  CheckResponseTable(lines);
  for (const std::string& line : lines) {
    MemTable.Append();
    MemTable.SetInteger("Line", FieldIntDef(line, 2, 1));
    MemTable.SetString("Text", GetField(line, 3));
    MemTable.Post();
  }
}

}  // namespace till::prog
