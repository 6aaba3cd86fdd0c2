#pragma once
// The date and time page: reads the ECR's clock and sets it, to typed values or to the PC's.
// It holds exactly one row and makes no command files.
#include <ctime>
#include <functional>
#include <string>

#include "tool/shell/base_frame.h"

namespace till::prog {

class TfrmFrameSetDateTime : public TfrmBaseFrame {
 public:
  explicit TfrmFrameSetDateTime(IFrameHost& host);

  static std::string PageCaption() { return "Set date and time"; }
  // The page's one row comes back empty.
  void ClearTable() override;

  void SetDateTimeFromPC();
  void ReadDateTime();
  void WriteDateTime();

  // The PC's clock; tests fix it.
  std::function<std::time_t()> Now = [] { return std::time(nullptr); };

 private:
  // The one row is current, made again when something emptied the table.
  void GoToTheRow();
};

}  // namespace till::prog
