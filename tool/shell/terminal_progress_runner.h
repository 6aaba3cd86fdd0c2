#pragma once
// Runs a worker under a progress line on the terminal (or plain lines, or none: ProgressLine).
// Ctrl+C cancels the run; the SIGINT handler is in place only while a worker runs.
#include <functional>
#include <iosfwd>
#include <string>

#include "tool/shell/progress_line.h"
#include "tool/shell/progress_runner.h"

namespace till {

class TerminalProgressRunner : public IProgressRunner {
 public:
  explicit TerminalProgressRunner(std::ostream& out, ProgressStyle style = ProgressStyle::Redraw);
  void RunWithProgress(TSmProgressThread& worker, const std::string& caption) override;

  // The clock of the elapsed time and the rate; tests give a fixed one.
  std::function<ProgressLine::Clock::time_point()> Now = ProgressLine::Clock::now;

 private:
  std::ostream& out_;
  ProgressStyle style_;
};

}  // namespace till
