#pragma once
// The item-lines pages of KL-200 and KL-20H: rows keyed by PLU, a department in place of the
// group (the group follows it), and a read that rebuilds the table line by line.
#include "tool/plu/plu_table_frame.h"

namespace till::prog {

class TfrmFramePluTableBG_pTAB : public TfrmFramePluTable {
 public:
  explicit TfrmFramePluTableBG_pTAB(IFrameHost& host)
      : TfrmFramePluTable(host, TLayout{true, false, false}) {}
  void SetRowDefaults() override;
  TPluRange PluRange() const override { return {0, 7500}; }
  TPluRange StnRange() const override { return {0, 4}; }
  TPluRange PriceTypeRange() const override { return {0, 5}; }
  bool ReadsByAppending() const override { return true; }

 protected:
  bool KeyedByPlu() const override { return true; }
  void CheckKey() override;
};

class TfrmFramePluTableBG_KL200 : public TfrmFramePluTableBG_pTAB {
 public:
  using TfrmFramePluTableBG_pTAB::TfrmFramePluTableBG_pTAB;
  void Configure(int lineWidth, int itemLines, int spare) override;

 protected:
  void SetColumns() override;
};

class TfrmFramePluTableBG_KL20H : public TfrmFramePluTableBG_pTAB {
 public:
  using TfrmFramePluTableBG_pTAB::TfrmFramePluTableBG_pTAB;

 protected:
  void SetColumns() override;
};

}  // namespace till::prog
