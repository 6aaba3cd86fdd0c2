#pragma once
// The operators page of the VX-25: the same as the VX-20's.
#include "tool/tables/operators_frame.h"

namespace till::prog {

class TfrmFrameOperatorsVX25 : public TfrmFrameOperators {
 public:
  explicit TfrmFrameOperatorsVX25(IFrameHost& host) : TfrmFrameOperators(host, false) {}
};

}  // namespace till::prog
