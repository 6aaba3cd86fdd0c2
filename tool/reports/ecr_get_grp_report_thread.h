#pragma once
// Workers of the group, stand and department reports: the total of number 1, 2, ... until the
// ECR refuses a number.
#include <string>

#include "tool/tables/table_thread.h"

namespace till::prog {

// The groups report: ECR table 10 into the field "Group".
class TEcrGetGrpReportThread : public TEcrTableThread {
 public:
  void DoWork() override;

 protected:
  TEcrGetGrpReportThread(int tableNo, const char* numberField, const char* statusText)
      : tableNo_(tableNo), numberField_(numberField), statusText_(statusText) {}

 public:
  TEcrGetGrpReportThread() : TEcrGetGrpReportThread(10, "Group", "Read report of group %d") {}

 private:
  int tableNo_;
  const char* numberField_;
  const char* statusText_;
};

// The stands report: ECR table 3 into the field "Stand".
class TEcrGetStnReportThread : public TEcrGetGrpReportThread {
 public:
  TEcrGetStnReportThread() : TEcrGetGrpReportThread(3, "Stand", "Read report of stand %d") {}
};

// The departments report: ECR table 10, as the groups report, with its own texts.
class TEcrGetGrpReportThread_2 : public TEcrGetGrpReportThread {
 public:
  TEcrGetGrpReportThread_2() : TEcrGetGrpReportThread(10, "Group", "Read report of department %d") {}
};

}  // namespace till::prog
