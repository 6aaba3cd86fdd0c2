/*
 * New item-line rows on these pages start with VAT 2 over the base defaults.
 */
#include "tool/plu/plu_table_bg_frame.h"

namespace till::prog {

void TfrmFramePluTableBG::SetRowDefaults() {
  TfrmFramePluTable::SetRowDefaults();
  MemTable.SetInteger("VAT", 2);
}

}  // namespace till::prog
