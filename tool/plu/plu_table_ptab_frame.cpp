/*
 * Sets the pTAB rows' defaults and key rules, and the column layouts of KL-200 and KL-20H. On each
 * post, CheckKey keeps the department within 0 to 32, copies it into Grp and renumbers Line from
 * PLU. KL-200 also renames its file actions after configuration.
 */
#include "tool/plu/plu_table_ptab_frame.h"

#include <stdexcept>

#include "tool/plu/plu_format.h"

namespace till::prog {

// Replaces the base defaults entirely: VAT 2, price 0, price type 0, stand 1 and department 0.
void TfrmFramePluTableBG_pTAB::SetRowDefaults() {
  MemTable.SetInteger("VAT", 2);
  MemTable.SetInteger("Price", 0);
  MemTable.SetInteger("PrcType", 0);
  MemTable.SetInteger("Stn", 1);
  MemTable.SetInteger("Department", 0);
}

void TfrmFramePluTableBG_pTAB::CheckKey() {
  const int64_t department = Int("Department");
  if (department < 0 || department > 32)
    throw std::runtime_error(PluFormat("Valid department is: %d - %d", 0, 32));
  MemTable.SetInteger("Grp", department);
  MemTable.SetInteger("Line", Int("PLU"));
}

void TfrmFramePluTableBG_KL200::Configure(int lineWidth, int itemLines, int spare) {
  TfrmFramePluTableBG_pTAB::Configure(lineWidth, itemLines, spare);
  // The pTAB layout is not reduced, so these file actions exist to be renamed.
  FindAction("make-write-file")->Caption = "Create a file for writing all the lines";
  FindAction("make-write-selected-file")->Caption = "Create a file for writing the selected lines";
  FindAction("make-read-file")->Caption = "Create a file for reading all the lines";
  FindAction("make-read-selected-file")->Caption = "Create a file for reading the selected items";
}

void TfrmFramePluTableBG_KL200::SetColumns() {
  Columns = {
      Column("Line", "Line", false), Column("PLU", "PLU code"),       Column("Name", "Name"),
      Column("Price", "Price"),      Column("Stn", "Stand"),          Column("Department", "Department"),
      Column("VAT", "VAT"),          Column("PrcType", "Type price"), Column("Bar", "Barcode")};
  Permissions = {true, true, true};
}

void TfrmFramePluTableBG_KL20H::SetColumns() {
  Columns = {Column("Line", "Line", false),
             Column("PLU", "PLU code"),
             Column("Name", "Name"),
             Column("VAT", "VAT"),
             Column("Bar", "Barcode"),
             Column("Price", "Price"),
             Column("PrcType", "Type price"),
             Column("Stn", "Stand"),
             Column("Department", "Department")};
  Permissions = {true, true, true};
}

}  // namespace till::prog
