#pragma once
// The item-lines page of VX-200W04, ORNA 418-07, VX-2000R, VX-25R and VX-25R-04: 2500 lines.
#include "tool/plu/plu_table_frame.h"

namespace till::prog {

class TfrmFramePluTableBG : public TfrmFramePluTable {
 public:
  using TfrmFramePluTable::TfrmFramePluTable;
  void SetRowDefaults() override;
};

}  // namespace till::prog
