#pragma once
// Runs a worker under a progress line on the terminal (or plain lines, or none: ProgressLine).
// SIGINT or SIGTERM (tool/shell/stop_signals.h) stops the run after the row in flight, as a
// cancel; a second signal ends the program at once.
#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "tool/shell/progress_line.h"
#include "tool/shell/progress_runner.h"
#include "tool/shell/stop_report.h"

namespace till::prog {

class TerminalProgressRunner : public IProgressRunner {
 public:
  explicit TerminalProgressRunner(std::ostream& out, ProgressStyle style = ProgressStyle::Redraw);
  void RunWithProgress(TSmProgressThread& worker, const std::string& caption) override;

  // How long a stopped run may take to finish its row in flight before it is broken off:
  // longer than the server takes to answer one exchange.
  std::chrono::milliseconds StopGrace{10000};
  // The first run that a stop signal ended, with how far it got; none while no run was stopped.
  const std::optional<TRunStop>& Stop() const { return stop_; }
  // The clock of the elapsed time and the rate; tests give a fixed one.
  std::function<ProgressLine::Clock::time_point()> Now = ProgressLine::Clock::now;

 private:
  std::ostream& out_;
  ProgressStyle style_;
  std::optional<TRunStop> stop_;
};

}  // namespace till::prog
