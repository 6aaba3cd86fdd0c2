/*
 * One process-wide atomic flag lets only one ProgressRunLock exist at a time; RunShowingError
 * turns a run's exception into an error box and false.
 */
#include "tool/shell/progress_runner.h"

#include <atomic>
#include <stdexcept>

#include "common/message_box.h"

namespace till::prog {
namespace {

std::atomic<bool> runActive{false};

}  // namespace

ProgressRunLock::ProgressRunLock() {
  // exchange reads and sets in one step, so two racing runners cannot both find it free.
  if (runActive.exchange(true)) throw std::logic_error("Another worker is already running");
}

ProgressRunLock::~ProgressRunLock() { runActive.store(false); }

bool RunShowingError(IProgressRunner& runner, TSmProgressThread& worker, const std::string& caption) {
  try {
    runner.RunWithProgress(worker, caption);
    return true;
  } catch (const std::exception& e) {
    ShowMessageBox(e.what(), mkError);
    return false;
  }
}

}  // namespace till::prog
