#pragma once
// The read-only report pages of totals by number: groups, stands and departments.
#include <string>
#include <vector>

#include "tool/shell/base_frame.h"
#include "tool/tables/table_thread.h"

namespace till::prog {

struct TNumberReportTexts {
  int TableNo;
  const char* ResponseExt;
  const char* NumberField;  // "Group" or "Stand"
  const char* NumberTitle;
  const char* ReadAction;
  const char* FileAction;
  const char* ProgressCaption;  // with the ECR number
};

class TfrmFrameNumberReport : public TfrmBaseFrame {
 public:
  TfrmFrameNumberReport(IFrameHost& host, const TNumberReportTexts& texts);

  int GetTableNumber() const override { return texts_.TableNo; }
  void Configure(int lineWidth, int itemLines, int spare) override;

  void ReadReport();
  void CreateReadFile();
  void LoadFromFile();
  // Appends a row per line; the table is not emptied first, so a number held already fails.
  void LoadResponseLines(const std::vector<std::string>& lines);

 protected:
  virtual std::unique_ptr<TEcrTableThread> NewReportThread() const = 0;

 private:
  const TNumberReportTexts& texts_;
};

}  // namespace till::prog
