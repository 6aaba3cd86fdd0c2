/*
 * Defines the groups report page: the shared totals-by-number page over ECR table 10, with rows
 * keyed by "Group". Its worker is the plain groups thread.
 */
#pragma once
// The groups report page (ECR table 10).
#include "tool/reports/ecr_get_grp_report_thread.h"
#include "tool/reports/number_report_frame.h"

namespace till::prog {

// Table 10, response files ending in ".RRG", and the number field "Group". The read action and the
// file action share one text.
inline constexpr TNumberReportTexts kGrpRepTexts{10,
                                                 ".RRG",
                                                 "Group",
                                                 "Group",
                                                 "Read groups report",
                                                 "Read groups report",
                                                 "Read group report from ECR %d"};

class TfrmFrameGrpRep final : public TfrmFrameNumberReport {
 public:
  explicit TfrmFrameGrpRep(IFrameHost& host) : TfrmFrameNumberReport(host, kGrpRepTexts) {}
  static std::string PageCaption() { return "Groups report"; }

 protected:
  std::unique_ptr<TEcrTableThread> NewReportThread() const override {
    // A new worker for each read: table 10 into "Group", with the group status text.
    return std::make_unique<TEcrGetGrpReportThread>();
  }
};

}  // namespace till::prog
