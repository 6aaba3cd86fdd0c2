/*
 * On each post a KL row refuses PLU 0 and takes its Line from its PLU. The Line column is hidden.
 */
#include "tool/plu/plu_table_kl_frame.h"

#include <stdexcept>

#include "tool/plu/plu_format.h"

namespace till::prog {

void TfrmFramePluTableBG_KL::CheckKey() {
  const int64_t plu = Int("PLU");
  if (plu == 0) throw std::runtime_error(PluFormat("Not valid PLU code: %lld", (long long)plu));
  MemTable.SetInteger("Line", plu);
}

void TfrmFramePluTableBG_KL::SetColumns() {
  TfrmFramePluTableBG::SetColumns();
  Columns[0].Visible = false;
  Permissions = {true, true, true};
}

}  // namespace till::prog
