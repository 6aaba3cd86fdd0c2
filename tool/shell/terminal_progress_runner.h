#pragma once
// Runs a worker under a progress line on the terminal: "<caption>: <status>", redrawn in place.
// Ctrl+C cancels the run; the SIGINT handler is in place only while a worker runs.
#include <iosfwd>
#include <string>

#include "tool/shell/progress_runner.h"

namespace till {

class TerminalProgressRunner : public IProgressRunner {
 public:
  explicit TerminalProgressRunner(std::ostream& out);
  void RunWithProgress(TSmProgressThread& worker, const std::string& caption) override;

 private:
  std::ostream& out_;
};

}  // namespace till
