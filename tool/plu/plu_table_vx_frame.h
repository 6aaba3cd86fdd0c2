#pragma once
// The item-lines pages of VX-20 and VX-25: a fixed 204 lines of name, VAT and price, written
// to the ECR only.
#include "tool/plu/plu_table_frame.h"

namespace till::prog {

inline constexpr int kVxItemLines = 204;

class TfrmFramePluTableVX : public TfrmFramePluTable {
 public:
  explicit TfrmFramePluTableVX(IFrameHost& host);
  // The model's item-line count does not apply: these ECRs have 204 lines.
  void Configure(int lineWidth, int itemLines, int spare) override;
  void SetRowDefaults() override;

 protected:
  int LineCountLimit() const override { return kVxItemLines; }
  void SetColumns() override;
  TPluLine RowValues() const override;
};

class TfrmFramePluTableVX20 : public TfrmFramePluTableVX {
 public:
  using TfrmFramePluTableVX::TfrmFramePluTableVX;
};

class TfrmFramePluTableVX25 : public TfrmFramePluTableVX {
 public:
  using TfrmFramePluTableVX::TfrmFramePluTableVX;
};

}  // namespace till::prog
