#pragma once
// The operators page of the VX-20: the ECR takes operators but does not send them back.
#include "tool/tables/operators_frame.h"

namespace till::prog {

class TfrmFrameOperatorsVX20 : public TfrmFrameOperators {
 public:
  explicit TfrmFrameOperatorsVX20(IFrameHost& host) : TfrmFrameOperators(host, false) {}
};

}  // namespace till::prog
