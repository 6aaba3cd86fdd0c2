#pragma once
// The payments page: the names of the payment kinds (ECR table 8).
#include <string>

#include "tool/tables/text_line_frame.h"

namespace till::prog {

class TfrmFramePayments : public TfrmTextLineFrame {
 public:
  explicit TfrmFramePayments(IFrameHost& host);

  static std::string PageCaption() { return "Payments"; }

  // The table number of the first line must be 8; the rows are appended to those held.
  void LoadResponseLines(const std::vector<std::string>& lines) override;
  void LoadFromFile() override;

 protected:
  std::unique_ptr<TEcrTextLineThread> CreateReadThread() const override;
  std::unique_ptr<TEcrTextLineThread> CreateWriteThread() const override;
  const char* ValueField() const override { return "Text"; }
};

}  // namespace till::prog
