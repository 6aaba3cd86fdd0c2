#pragma once
// What a run stopped by a signal had done, in the user's words ("read 253 of 7500 item lines",
// "wrote 1123 of 7500 item lines; the ECR now holds a mix of old and new rows"), told from the
// worker's last status text. The walks of the workers test for a stop after each row, so the
// row their last status names was complete, unless the run had to be broken off within it.
#include <string>

namespace till::prog {

struct TRunStop {
  int Signal = 0;
  std::string LastStatus;          // empty: stopped before the first row
  bool RowInFlightBroken = false;  // the row of LastStatus may or may not have reached the ECR
};

std::string StopReport(const TRunStop& stop);

}  // namespace till::prog
