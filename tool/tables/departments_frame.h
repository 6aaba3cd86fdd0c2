#pragma once
// The departments page: ECR table 16, one row per department with its name and VAT group.
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TfrmFrameDepartments : public TfrmBaseFrame {
 public:
  explicit TfrmFrameDepartments(IFrameHost& host);

  int GetTableNumber() const override { return 16; }
  static std::string PageCaption() { return "Departments"; }

  std::vector<std::string> WriteCommandLines() const;
  // Appends a row for every line; the table is neither emptied nor checked against the file.
  void LoadResponseLines(const std::vector<std::string>& lines);

  void ReadDepartments();
  void WriteDepartments();
  void CreateWriteFile();
  void CreateReadFile();
  void LoadFromFile();
};

}  // namespace till::prog
