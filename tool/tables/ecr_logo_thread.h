#pragma once
// Workers of the logo page (ECR table 14).
#include "tool/shell/frame_host.h"
#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrLogoThread : public TEcrInLineThread {
 public:
  // The picture to send, set by the page before the run.
  TPixelImage Logo;
};

// Sends the 64 lines of the logo as rows 1 to 64 of table 14.
class TEcrWriteLogoThread : public TEcrLogoThread {
 public:
  void DoWork() override;
};

}  // namespace till::prog
