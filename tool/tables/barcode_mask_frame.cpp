/*
 * The barcode mask page, built on the text-line frame with this page's texts. The constructor
 * defines a three-field in-memory table indexed by Line and shows two of its fields as columns.
 * The ECR read and write workers come from the two Create methods. A file is loaded through the
 * same path as response lines, filling the table one posted row per line.
 */
#include "tool/tables/barcode_mask_frame.h"

#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

const TTextLinePage kBarcodeMaskPage{
    37,
    "BarcodeMask",
    "Reading barcode mask from ECR will destroy existing BarcodeMask!\r\nAre you sure ?",
    "Write barcode mask to ECR\r\nAre you sure ?",
    "Read barcode mask from ECR %d",
    "Write barcode mask into ECR %d",
    "Read barcode mask from ECR",
    "Write barcode mask in ECR",
    "Write barcode mask in ECR",
    "Read barcode mask from ECR",
    "",
};

}  // namespace

TfrmFrameBarcodeMask::TfrmFrameBarcodeMask(IFrameHost& host)
    : TfrmTextLineFrame(host, kBarcodeMaskPage, true) {
  MemTable.DefineFields(
      {{"Line", FieldType::Integer}, {"Value", FieldType::Integer}, {"Centred", FieldType::Integer}});
  MemTable.SetPrimaryIndex("mtBarcodeMaskByLine", {"Line"});
  Columns = {Column("Line", "Line"), Column("Value", "Value", 100)};
}

// Each call makes a new worker, owned by the caller.
std::unique_ptr<TEcrTextLineThread> TfrmFrameBarcodeMask::CreateReadThread() const {
  return std::make_unique<TEcrReadBarcodeMaskThread>();
}

std::unique_ptr<TEcrTextLineThread> TfrmFrameBarcodeMask::CreateWriteThread() const {
  return std::make_unique<TEcrWriteBarcodeMaskThread>();
}

void TfrmFrameBarcodeMask::LoadFromFile() {
  // This page keeps the base frame's filter.
  const auto path = Host().OpenFileName(OpenDlg);
  // A cancelled dialog leaves the table unchanged.
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameBarcodeMask::LoadResponseLines(const std::vector<std::string>& lines) {
  TableLoadScope scope(MemTable, Host());
  CheckResponseTable(lines);
  // Only Line and Value are set for each row; Centred is not set here.
  for (const std::string& line : lines) {
    MemTable.Append();
    MemTable.SetInteger("Line", FieldIntDef(line, 2, 1));
    MemTable.SetInteger("Value", FieldIntDef(line, 3, 1));
    MemTable.Post();
  }
}

}  // namespace till::prog
