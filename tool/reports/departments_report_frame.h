#pragma once
// The departments report page: ECR table 10 like the groups report, with its own extension
// and texts.
#include "tool/reports/ecr_get_grp_report_thread.h"
#include "tool/reports/number_report_frame.h"

namespace till::prog {

inline constexpr TNumberReportTexts kDepartmestsRepotrTexts{
    10,
    ".RDR",
    "Group",
    "Number",
    "Read departments report",
    "Create a file for reading the departments report",
    "Read department report from ECR %d"};

class TfrmFrameDepartmestsRepotr final : public TfrmFrameNumberReport {
 public:
  explicit TfrmFrameDepartmestsRepotr(IFrameHost& host)
      : TfrmFrameNumberReport(host, kDepartmestsRepotrTexts) {
    Columns[0].Title = "Department No";
  }
  static std::string PageCaption() { return "Departments report"; }

 protected:
  std::unique_ptr<TEcrTableThread> NewReportThread() const override {
    return std::make_unique<TEcrGetGrpReportThread_2>();
  }
};

}  // namespace till::prog
