#pragma once
// Workers of the date and time page (ECR table 7, row 1).
#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrDateTimeThread : public TEcrTableThread {};

// Puts the ECR's date and time into the page's one row.
class TEcrReadDateTimeThread : public TEcrDateTimeThread {
 public:
  void DoWork() override;
};

// Sets the ECR's clock to the day and minute of the page's row.
class TEcrWriteDateTimeClicheThread : public TEcrDateTimeThread {
 public:
  void DoWork() override;
};

}  // namespace till::prog
