#include "tool/reports/frame_departmests_repotr.h"
#include "tool/reports/frame_ecr_regs.h"
#include "tool/reports/frame_grp_rep.h"
#include "tool/reports/frame_items_report.h"
#include "tool/reports/frame_oper_regs.h"
#include "tool/reports/frame_stn_rep.h"
#include "tool/shell/frame_class.h"

namespace till {

void RegisterReportFrames() {
  RegisterFrameClass(FrameClassOf<TfrmFrameEcrRegs>("TfrmFrameEcrRegs", "ecr-registers"));
  RegisterFrameClass(FrameClassOf<TfrmFrameOperRegs>("TfrmFrameOperRegs", "operator-registers"));
  RegisterFrameClass(FrameClassOf<TfrmFrameGrpRep>("TfrmFrameGrpRep", "groups-report"));
  RegisterFrameClass(FrameClassOf<TfrmFrameStnRep>("TfrmFrameStnRep", "stands-report"));
  RegisterFrameClass(FrameClassOf<TfrmFrameDepartmestsRepotr>("TfrmFrameDepartmestsRepotr", "departments-report"));
  RegisterFrameClass(FrameClassOf<TfrmFramePLUTableReport>("TfrmFramePLUTableReport", "items-report"));
  RegisterFrameClass(FrameClassOf<TfrmFramePLUDatabaseReport>("TfrmFramePLUDatabaseReport", "items-report"));
}

}  // namespace till
