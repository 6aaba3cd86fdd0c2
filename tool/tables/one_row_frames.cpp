#include "tool/shell/frame_class.h"
#include "tool/tables/one_row_alt_currency_frame.h"
#include "tool/tables/one_row_config_frames.h"
#include "tool/tables/one_row_receipt_frames.h"

namespace till {

void RegisterOneRowFrames() {
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX200W04>("TfrmFrameTable2VX200W04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2ORNA41807>("TfrmFrameTable2ORNA41807", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX2000R>("TfrmFrameTable2VX2000R", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25R>("TfrmFrameTable2VX25R", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25R04>("TfrmFrameTable2VX25R04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2KL20_04>("TfrmFrameTable2KL20_04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2KL20G_04>("TfrmFrameTable2KL20G_04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25F04>("TfrmFrameTable2VX25F04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25N04>("TfrmFrameTable2VX25N04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25NE04>("TfrmFrameTable2VX25NE04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2_pTAB>("TfrmFrameTable2_pTAB", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2_KL200>("TfrmFrameTable2_KL200", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25RS>("TfrmFrameTable2VX25RS", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX25RS04>("TfrmFrameTable2VX25RS04", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX200WS>("TfrmFrameTable2VX200WS", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2VX2000RS>("TfrmFrameTable2VX2000RS", "configuration"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable2KL200EXTRA>("TfrmFrameTable2KL200EXTRA", "configuration"));

  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX200W04>("TfrmFrameTable5VX200W04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5ORNA41807>("TfrmFrameTable5ORNA41807", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX2000R>("TfrmFrameTable5VX2000R", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25R>("TfrmFrameTable5VX25R", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25R04>("TfrmFrameTable5VX25R04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5KL20_04>("TfrmFrameTable5KL20_04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25F04>("TfrmFrameTable5VX25F04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25N04>("TfrmFrameTable5VX25N04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5KL20G04>("TfrmFrameTable5KL20G04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25NE04>("TfrmFrameTable5VX25NE04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5_KL200>("TfrmFrameTable5_KL200", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5_pTAB>("TfrmFrameTable5_pTAB", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25RS>("TfrmFrameTable5VX25RS", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX25RS04>("TfrmFrameTable5VX25RS04", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX200WS>("TfrmFrameTable5VX200WS", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5VX2000RS>("TfrmFrameTable5VX2000RS", "receipt-format"));
  RegisterFrameClass(FrameClassOf<TfrmFrameTable5KL200EXTRA>("TfrmFrameTable5KL200EXTRA", "receipt-format"));

  RegisterFrameClass(FrameClassOf<TfrmFrameTable8KL200>("TfrmFrameTable8KL200", "alt-currency"));
}

}  // namespace till
