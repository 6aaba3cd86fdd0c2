#pragma once
// The read-only register pages (ECR registers, operator registers): their columns come from
// the first row read from the ECR or from a response file.
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"

namespace till::prog {

struct TRegisterPageTexts {
  int TableNo;
  const char* ResponseExt;
  const char* ReadAction;
  const char* FileAction;
  const char* ProgressCaption;  // with the ECR number
  bool EndsAtELine;             // a response line starting with "E" after the first ends a load
};

class TfrmFrameRegisters : public TfrmBaseFrame {
 public:
  TfrmFrameRegisters(IFrameHost& host, const TRegisterPageTexts& texts);

  int GetTableNumber() const override { return texts_.TableNo; }
  void Configure(int lineWidth, int itemLines, int spare) override;

  void ReadRegisters();
  void CreateReadFile();
  void LoadFromFile();
  void LoadResponseLines(const std::vector<std::string>& lines);

 private:
  const TRegisterPageTexts& texts_;
};

}  // namespace till::prog
