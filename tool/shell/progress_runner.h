#pragma once
// The one routine every page uses to run a worker: the view shows its status texts, lets the
// user cancel, and waits for it. The GUI runs it under a modal dialog; the command-line tool
// under a progress line on the terminal.
#include <string>

#include "tool/shell/sm_progress_thread.h"

namespace till::prog {

class IProgressRunner {
 public:
  virtual ~IProgressRunner() = default;
  // Starts the worker and returns when it has ended. Returns normally after a successful or a
  // cancelled run (a cancel discards the worker's Error, whatever the cancel made fail); throws
  // the worker's Error after a failed run, which then no longer belongs to the worker.
  virtual void RunWithProgress(TSmProgressThread& worker, const std::string& caption) = 0;
};

// Held by a runner for the whole run: only one worker runs at a time. A second run while one is
// going throws std::logic_error.
class ProgressRunLock {
 public:
  ProgressRunLock();
  ~ProgressRunLock();
  ProgressRunLock(const ProgressRunLock&) = delete;
  ProgressRunLock& operator=(const ProgressRunLock&) = delete;
};

// What the application does with a failed run: one error box with the error's text, after the
// progress view has gone. False when the run failed.
bool RunShowingError(IProgressRunner& runner, TSmProgressThread& worker, const std::string& caption);

}  // namespace till::prog
