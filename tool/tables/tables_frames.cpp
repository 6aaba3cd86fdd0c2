#include "tool/shell/frame_class.h"
#include "tool/tables/frame_barcode_mask.h"
#include "tool/tables/frame_cliche_vx20.h"
#include "tool/tables/frame_cliche_vx25.h"
#include "tool/tables/frame_departments.h"
#include "tool/tables/frame_disconts.h"
#include "tool/tables/frame_logo.h"
#include "tool/tables/frame_operators_vx20.h"
#include "tool/tables/frame_operators_vx25.h"
#include "tool/tables/frame_payments.h"
#include "tool/tables/frame_set_date_time.h"

namespace till {

void RegisterTableFrames() {
  RegisterFrameClass(FrameClassOf<TfrmFrameOperators>("TfrmFrameOperators", "operators"));
  RegisterFrameClass(FrameClassOf<TfrmFrameOperatorsVX20>("TfrmFrameOperatorsVX20", "operators"));
  RegisterFrameClass(FrameClassOf<TfrmFrameOperatorsVX25>("TfrmFrameOperatorsVX25", "operators"));
  RegisterFrameClass(FrameClassOf<TfrmFrameDepartments>("TfrmFrameDepartments", "departments"));
  RegisterFrameClass(FrameClassOf<TfrmFrameCliche>("TfrmFrameCliche", "cliche"));
  RegisterFrameClass(FrameClassOf<TfrmFrameClicheVX20>("TfrmFrameClicheVX20", "cliche"));
  RegisterFrameClass(FrameClassOf<TfrmFrameClicheVX25>("TfrmFrameClicheVX25", "cliche"));
  RegisterFrameClass(FrameClassOf<TfrmFramePayments>("TfrmFramePayments", "payments"));
  RegisterFrameClass(FrameClassOf<TfrmFrameBarcodeMask>("TfrmFrameBarcodeMask", "barcode-mask"));
  RegisterFrameClass(FrameClassOf<TfrmFrameDisconts>("TfrmFrameDisconts", "discounts"));
  RegisterFrameClass(FrameClassOf<TfrmFrameSetDateTime>("TfrmFrameSetDateTime", "datetime"));
  RegisterFrameClass(FrameClassOf<TfrmFrameLogo>("TfrmFrameLogo", "logo"));
}

}  // namespace till
