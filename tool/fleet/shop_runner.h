#pragma once
// Runs one job per shop, all shops at once (each shop's line is its own), and shows a table of
// their progress: redrawn in place on a terminal, plain lines into a pipe. A job that fails or
// throws ends only its own shop.
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "tool/shell/progress_line.h"

namespace till::prog {

// What one shop's job reports while it runs; safe to call from the job's thread.
class ShopStatus {
 public:
  virtual ~ShopStatus() = default;
  virtual void Show(const std::string& text) = 0;
};

struct ShopOutcome {
  int Status = 0;       // the job's exit status: 0 done, 1 some work failed, 2 could not run
  std::string Output;   // what the job had to say at the end
  std::string Problem;  // a failure's text; empty when Status is 0
};

struct ShopJob {
  std::string Name;
  std::function<ShopOutcome(ShopStatus&)> Run;
};

// Returns the outcomes in the jobs' order once every job has ended. A job that throws ends with
// status 2 and the exception's text.
std::vector<ShopOutcome> RunShops(const std::vector<ShopJob>& jobs, std::ostream& err, ProgressStyle style);

}  // namespace till::prog
