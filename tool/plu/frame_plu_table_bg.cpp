/*
 * Gives new rows of the PLU table page the base defaults first, then sets VAT to 2.
 */
#include "tool/plu/frame_plu_table_bg.h"

namespace till {

void TfrmFramePluTableBG::SetRowDefaults() {
  TfrmFramePluTable::SetRowDefaults();
  MemTable.SetInteger("VAT", 2);
}

}  // namespace till
