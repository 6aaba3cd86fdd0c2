/*
 * Declares the stands report page: the generic number-report page given the texts for ECR table 3,
 * plus a worker that reads the stands report.
 */
#pragma once
// The stands report page (ECR table 3).
#include "tool/reports/ecr_get_grp_report_thread.h"
#include "tool/reports/number_report_frame.h"

namespace till::prog {

inline constexpr TNumberReportTexts kStnRepTexts{3,
                                                 ".RRS",
                                                 "Stand",
                                                 "Stand",
                                                 "Read stands report",
                                                 "Create a file for reading the stands report",
                                                 "Read stand report from ECR %d"};

class TfrmFrameStnRep final : public TfrmFrameNumberReport {
 public:
  explicit TfrmFrameStnRep(IFrameHost& host) : TfrmFrameNumberReport(host, kStnRepTexts) {}
  static std::string PageCaption() { return "Stands report"; }

 protected:
  // Each call returns a new stands-report worker, and the caller owns it.
  std::unique_ptr<TEcrTableThread> NewReportThread() const override {
    return std::make_unique<TEcrGetStnReportThread>();
  }
};

}  // namespace till::prog
