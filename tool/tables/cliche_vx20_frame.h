#pragma once
// The cliche page of the VX-20: the ECR takes the header lines but does not send them back.
#include "tool/tables/cliche_frame.h"

namespace till::prog {

class TfrmFrameClicheVX20 : public TfrmFrameCliche {
 public:
  explicit TfrmFrameClicheVX20(IFrameHost& host) : TfrmFrameCliche(host, false) {}
};

}  // namespace till::prog
