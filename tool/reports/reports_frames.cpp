/*
 * Makes the register and sales-report page classes known to the shell. Each class is passed to
 * FrameClassOf as a template argument, together with its class name and a page identifier, and the
 * result goes to RegisterFrameClass. Nothing is registered until RegisterReportFrames is called.
 */
#include "tool/reports/reports_frames.h"

#include "tool/reports/departments_report_frame.h"
#include "tool/reports/ecr_registers_frame.h"
#include "tool/reports/groups_report_frame.h"
#include "tool/reports/items_report_frame.h"
#include "tool/reports/operator_registers_frame.h"
#include "tool/reports/stands_report_frame.h"
#include "tool/shell/frame_class.h"

namespace till::prog {

void RegisterReportFrames() {
  RegisterFrameClass(FrameClassOf<TfrmFrameEcrRegs>("TfrmFrameEcrRegs", "ecr-registers"));
  RegisterFrameClass(FrameClassOf<TfrmFrameOperRegs>("TfrmFrameOperRegs", "operator-registers"));
  RegisterFrameClass(FrameClassOf<TfrmFrameGrpRep>("TfrmFrameGrpRep", "groups-report"));
  RegisterFrameClass(FrameClassOf<TfrmFrameStnRep>("TfrmFrameStnRep", "stands-report"));
  RegisterFrameClass(
      FrameClassOf<TfrmFrameDepartmestsRepotr>("TfrmFrameDepartmestsRepotr", "departments-report"));
  RegisterFrameClass(FrameClassOf<TfrmFramePLUTableReport>("TfrmFramePLUTableReport", "items-report"));
  RegisterFrameClass(FrameClassOf<TfrmFramePLUDatabaseReport>("TfrmFramePLUDatabaseReport", "items-report"));
}

}  // namespace till::prog
