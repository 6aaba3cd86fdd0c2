#pragma once
// The cliche page: the receipt header lines (ECR table 6), as wide as the model prints, with the
// characters left on each line and buttons that align the selected lines.
#include <string>

#include "tool/tables/text_line_frame.h"

namespace till::prog {

class TfrmFrameCliche : public TfrmTextLineFrame {
 public:
  explicit TfrmFrameCliche(IFrameHost& host) : TfrmFrameCliche(host, true) {}

  static std::string PageCaption() { return "Cliche"; }
  // Applies the model's receipt line width to the text field and its column.
  void Configure(int lineWidth, int itemLines, int spare) override;
  int LineWidth() const { return lineWidth_; }

  // The first line's first character must be 6; the table is emptied before.
  void LoadResponseLines(const std::vector<std::string>& lines) override;
  void LoadFromFile() override;

  // The alignment buttons, on the selected rows.
  void AlignLeft();
  void AlignCenter();
  void AlignRight();

 protected:
  TfrmFrameCliche(IFrameHost& host, bool offersRead);
  std::unique_ptr<TEcrTextLineThread> CreateReadThread() const override;
  std::unique_ptr<TEcrTextLineThread> CreateWriteThread() const override;
  const char* ValueField() const override { return "Text"; }

 private:
  template <class Align>
  void AlignSelected(Align align);

  int lineWidth_ = 32;
};

}  // namespace till::prog
