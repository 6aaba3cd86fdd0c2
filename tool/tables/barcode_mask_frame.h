#pragma once
// The barcode mask page: the numeric barcode prefixes (ECR table 37).
#include <string>

#include "tool/tables/text_line_frame.h"

namespace till::prog {

class TfrmFrameBarcodeMask : public TfrmTextLineFrame {
 public:
  explicit TfrmFrameBarcodeMask(IFrameHost& host);

  static std::string PageCaption() { return "Barcode mask"; }

  // The table number of the first line must be 37; the rows are appended to those held.
  void LoadResponseLines(const std::vector<std::string>& lines) override;
  void LoadFromFile() override;

 protected:
  std::unique_ptr<TEcrTextLineThread> CreateReadThread() const override;
  std::unique_ptr<TEcrTextLineThread> CreateWriteThread() const override;
  const char* ValueField() const override { return "Value"; }
};

}  // namespace till::prog
