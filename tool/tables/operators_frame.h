#pragma once
// The operators page: ECR table 2, one row per operator number with its name and password.
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TfrmFrameOperators : public TfrmBaseFrame {
 public:
  explicit TfrmFrameOperators(IFrameHost& host) : TfrmFrameOperators(host, true) {}

  int GetTableNumber() const override { return 2; }
  static std::string PageCaption() { return "Operators"; }

  // The lines of the write file: one per number from 1 to the highest, empty operators between.
  std::vector<std::string> WriteCommandLines() const;
  // Fills the table from the lines of a response file (after the table check).
  void LoadResponseLines(const std::vector<std::string>& lines);

  void ReadOperators();
  void WriteOperators();
  void CreateWriteFile();
  void CreateReadFile();
  void LoadFromFile();

 protected:
  // The models that cannot send their operators back get no read action.
  TfrmFrameOperators(IFrameHost& host, bool offersRead);
};

}  // namespace till::prog
