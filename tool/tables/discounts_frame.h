#pragma once
// The discounts page: ECR table 4, for each row whether the discount may be used and its
// percentage.
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TfrmFrameDisconts : public TfrmBaseFrame {
 public:
  explicit TfrmFrameDisconts(IFrameHost& host);

  int GetTableNumber() const override { return 4; }
  static std::string PageCaption() { return "Discounts"; }

  std::vector<std::string> WriteCommandLines() const;
  // The first line's first character must be 4; the rows are appended to those held.
  void LoadResponseLines(const std::vector<std::string>& lines);

  void ReadDiscounts();
  void WriteDiscounts();
  void CreateWriteFile();
  void CreateReadFile();
  void LoadFromFile();
};

}  // namespace till::prog
