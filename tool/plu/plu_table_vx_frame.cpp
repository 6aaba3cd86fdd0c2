/*
 * Sets up the VX item-lines page with a fixed 204 lines and columns for line, name, VAT and price,
 * plus hidden columns. Before a row goes out, its other values are zeroed.
 */
#include "tool/plu/plu_table_vx_frame.h"

namespace till::prog {

TfrmFramePluTableVX::TfrmFramePluTableVX(IFrameHost& host)
    : TfrmFramePluTable(host, TLayout{false, true, true}) {
  // The count is fixed from construction on, and Configure passes the same 204 whatever count the
  // model gives.
  itemLines_ = kVxItemLines;
}

void TfrmFramePluTableVX::Configure(int lineWidth, int, int spare) {
  TfrmFramePluTable::Configure(lineWidth, kVxItemLines, spare);
}

void TfrmFramePluTableVX::SetRowDefaults() {
  // New rows start with VAT 2 and zero in every other numeric field.
  MemTable.SetInteger("VAT", 2);
  MemTable.SetInteger("Price", 0);
  MemTable.SetInteger("PrcType", 0);
  MemTable.SetInteger("Stn", 0);
  MemTable.SetInteger("Grp", 0);
}

void TfrmFramePluTableVX::SetColumns() {
  Columns = {Column("Line", "Line"),
             Column("Name", "Name"),
             Column("VAT", "VAT"),
             Column("Price", "Price"),
             Column("PLU", "PLU code", false),
             Column("Bar", "Barcode", false),
             Column("PrcType", "Type price", false),
             Column("Stn", "Stand", false),
             Column("Grp", "Group", false)};
  // The line number column cannot be edited.
  Columns[0].ReadOnly = true;
  Permissions = {true, false, false};
}

TPluLine TfrmFramePluTableVX::RowValues() const {
  // Only line, name, price and VAT reach these ECRs.
  TPluLine v = TfrmFramePluTable::RowValues();
  // Hidden columns are zeroed here, so anything left in them never reaches the ECR.
  v.Plu = 0;
  v.Stn = 0;
  v.Grp = 0;
  v.PrcType = 0;
  v.BarHigh = "0";
  v.BarLow = "0";
  return v;
}

}  // namespace till::prog
