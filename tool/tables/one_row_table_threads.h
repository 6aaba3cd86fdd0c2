#pragma once
// Workers of the one-row table pages: the row is read or written in one command.
#include <string>

#include "tool/tables/table_thread.h"

namespace till::prog {

class TEcrOneRowTableThread : public TEcrTableThread {
 public:
  int TableNo = 1;
};

// Every field row gets the answer's field of its number as an integer (0 when it is not one).
class TEcrReadOneRowTableThread : public TEcrOneRowTableThread {
 public:
  void DoWork() override;
};

// Writes the fields of the rows in FieldNo order, reserved ones empty.
class TEcrWriteOneRowTableThread : public TEcrOneRowTableThread {
 public:
  void DoWork() override;
};

}  // namespace till::prog
