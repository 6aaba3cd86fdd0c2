#pragma once
// The item-lines pages of the KL family: line n holds PLU n, so rows are keyed by PLU and a
// PLU of 0 is refused; stands, groups and price types have the models' own ranges.
#include "tool/plu/plu_table_bg_frame.h"

namespace till::prog {

class TfrmFramePluTableBG_KL : public TfrmFramePluTableBG {
 public:
  using TfrmFramePluTableBG::TfrmFramePluTableBG;
  TPluRange StnRange() const override { return {1, 4}; }
  TPluRange GrpRange() const override { return {0, 10}; }
  TPluRange PriceTypeRange() const override { return {0, 5}; }

 protected:
  bool KeyedByPlu() const override { return true; }
  void CheckKey() override;
  void SetColumns() override;
};

// VX-25F-04, KL-20-04, KL-20G-04: stands 1 to 4.
class TfrmFramePluTableBG_VX25F04 : public TfrmFramePluTableBG_KL {
 public:
  using TfrmFramePluTableBG_KL::TfrmFramePluTableBG_KL;
};

class TfrmFramePluTableBG_KL2004 : public TfrmFramePluTableBG_KL {
 public:
  using TfrmFramePluTableBG_KL::TfrmFramePluTableBG_KL;
};

class TfrmFramePluTableBG_KL20G04 : public TfrmFramePluTableBG_KL {
 public:
  using TfrmFramePluTableBG_KL::TfrmFramePluTableBG_KL;
};

// VX-25N-04, VX-25NE-04: stands 1 to 7.
class TfrmFramePluTableBG_VX25N04 : public TfrmFramePluTableBG_KL {
 public:
  using TfrmFramePluTableBG_KL::TfrmFramePluTableBG_KL;
  TPluRange StnRange() const override { return {1, 7}; }
};

class TfrmFramePluTableBG_VX25NE04 : public TfrmFramePluTableBG_KL {
 public:
  using TfrmFramePluTableBG_KL::TfrmFramePluTableBG_KL;
  TPluRange StnRange() const override { return {1, 7}; }
};

}  // namespace till::prog
