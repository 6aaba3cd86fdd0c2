/*
 * Registers each PLU page class under its class name with the "items" tag. The VX20 and VX25 table
 * pages are the only ones whose FixedItemLines is set, to kVxItemLines. That value is set on each
 * class record before the record is moved into the registry. Every other class is registered
 * exactly as FrameClassOf builds it.
 */
#include "tool/plu/plu_frames.h"

#include "tool/plu/plu_database_items_bg_frame.h"
#include "tool/plu/plu_table_bg_frame.h"
#include "tool/plu/plu_table_kl_frame.h"
#include "tool/plu/plu_table_ptab_frame.h"
#include "tool/plu/plu_table_vx_frame.h"
#include "tool/shell/frame_class.h"

namespace till::prog {

void RegisterPluFrames() {
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG>("TfrmFramePluTableBG", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_VX25F04>("TfrmFramePluTableBG_VX25F04", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_KL2004>("TfrmFramePluTableBG_KL2004", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_KL20G04>("TfrmFramePluTableBG_KL20G04", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_VX25N04>("TfrmFramePluTableBG_VX25N04", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_VX25NE04>("TfrmFramePluTableBG_VX25NE04", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_KL200>("TfrmFramePluTableBG_KL200", "items"));
  RegisterFrameClass(FrameClassOf<TfrmFramePluTableBG_KL20H>("TfrmFramePluTableBG_KL20H", "items"));
  for (TFrameClass vx : {FrameClassOf<TfrmFramePluTableVX20>("TfrmFramePluTableVX20", "items"),
                         FrameClassOf<TfrmFramePluTableVX25>("TfrmFramePluTableVX25", "items")}) {
    vx.FixedItemLines = kVxItemLines;
    RegisterFrameClass(std::move(vx));
  }
  RegisterFrameClass(FrameClassOf<TfrmFramePluDatabaseItemsBG>("TfrmFramePluDatabaseItemsBG", "items"));
}

}  // namespace till::prog
