/*
 * Registers the twelve many-row table pages, each under its class name and a second text. The
 * variants of one table share that second text: the three operators classes use "operators" and
 * the three cliche classes use "cliche".
 */
#include "tool/tables/tables_frames.h"

#include "tool/shell/frame_class.h"
#include "tool/tables/barcode_mask_frame.h"
#include "tool/tables/cliche_vx20_frame.h"
#include "tool/tables/cliche_vx25_frame.h"
#include "tool/tables/date_time_frame.h"
#include "tool/tables/departments_frame.h"
#include "tool/tables/discounts_frame.h"
#include "tool/tables/logo_frame.h"
#include "tool/tables/operators_vx20_frame.h"
#include "tool/tables/operators_vx25_frame.h"
#include "tool/tables/payments_frame.h"

namespace till::prog {

// Each call pairs the class T with its name as a string.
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

}  // namespace till::prog
