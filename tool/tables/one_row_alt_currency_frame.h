#pragma once
// The KL-200's page of the alternative currency (ECR table 15): whether totals are printed in
// it, which of the two currencies is the main one, and its rate.
#include <string>

#include "tool/tables/one_row_table_frame.h"

namespace till::prog {

class TfrmFrameTable8KL200 final : public TfrmFrameOneRowTable {
 public:
  explicit TfrmFrameTable8KL200(IFrameHost& host);

  static std::string PageCaption() { return "Parameters for work with alternative currency"; }

  std::string ResponseFileExt() const override { return ".RCF"; }
  void FillFields() override;
  int EcrTableNo() const override { return 15; }
  std::string ReadCaption() const override { return "Read configuration from ECR"; }
  std::string WriteCaption() const override { return "Write configuration into ECR"; }
  // W15;1; and the fields the ECR row carries (the rate as point position and digits).
  std::string MakeWriteLine() const override;
  // A response line carries the row as the ECR answers it: the rate comes back as point
  // position and digits, as in a read.
  void ApplyResponseLine(const std::string& line) override;

 protected:
  TOneRowTexts Texts() const override;
  std::unique_ptr<TEcrTableThread> NewReadThread() const override;
  std::unique_ptr<TEcrTableThread> NewWriteThread() const override;
};

}  // namespace till::prog
