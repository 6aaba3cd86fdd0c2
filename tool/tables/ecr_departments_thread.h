#pragma once
// Workers of the departments page (ECR table 16).
#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrDepartmentsThread : public TEcrTableThread {};

// Reads departments 1, 2, ... until the ECR refuses a row; every answered row is kept.
class TEcrReadDepartmentsThread : public TEcrDepartmentsThread {
 public:
  void DoWork() override;
};

// Writes the departments 1 to 32 that the page holds; the ECR keeps the others as they are.
class TEcrWriteDepartmentsThread : public TEcrDepartmentsThread {
 public:
  static constexpr int kLastRow = 32;
  void DoWork() override;
};

}  // namespace till::prog
