#pragma once
// Workers of the discounts page (ECR table 4).
#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrDiscountsThread : public TEcrTableThread {};

// Reads discounts 1, 2, ... until the ECR refuses a row; each row passes the page's checks.
class TEcrReadDiscountsThread : public TEcrDiscountsThread {
 public:
  void DoWork() override;
};

// Writes every discount row the ECR has; rows the page does not hold become not allowed, 0.00.
class TEcrWriteDiscountsThread : public TEcrDiscountsThread {
 public:
  void DoWork() override;
};

}  // namespace till::prog
