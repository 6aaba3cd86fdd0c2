#pragma once
// Workers of the alternative-currency page (ECR table 15). The read also takes the currency
// codes from receipt header line 10 (table 6); the write sends the rate as decimal-point
// position and digits.
#include "tool/tables/table_thread.h"

namespace till::prog::frame_table8_kl200 {

class TEcrOneRowTableThread : public TEcrTableThread {
 public:
  int TableNo = 15;
};

class TEcrReadOneRowTableThread : public TEcrOneRowTableThread {
 public:
  void DoWork() override;
};

class TEcrWriteOneRowTableThread : public TEcrOneRowTableThread {
 public:
  void DoWork() override;
};

}  // namespace till::prog::frame_table8_kl200
