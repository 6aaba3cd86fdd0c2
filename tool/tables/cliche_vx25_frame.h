#pragma once
// The cliche page of the VX-25: the same as the VX-20's.
#include "tool/tables/cliche_frame.h"

namespace till::prog {

class TfrmFrameClicheVX25 : public TfrmFrameCliche {
 public:
  explicit TfrmFrameClicheVX25(IFrameHost& host) : TfrmFrameCliche(host, false) {}
};

}  // namespace till::prog
