#pragma once
// Workers of the operators page (ECR table 2).
#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrOpersThread : public TEcrTableThread {};

// Reads operators 1, 2, ... until the ECR refuses a row; rows without a password (0, or not a
// number) are not programmed and are left out.
class TEcrReadOperatorsThread : public TEcrOpersThread {
 public:
  void DoWork() override;
};

// Writes every operator row the ECR has; numbers the page does not hold are cleared.
class TEcrWriteOperatorsThread : public TEcrOpersThread {
 public:
  void DoWork() override;
};

}  // namespace till::prog
