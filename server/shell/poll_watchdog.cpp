/*
 * Feeds a service watchdog by restarting the stall clock whenever the loop rests, turns, or is
 * seen first.
 */
#include "server/shell/poll_watchdog.h"

namespace till::hub {

bool TPollWatchdog::Alive(const TPollProgress& progress, int64_t nowMs) {
  if (progress.Resting || !seen_ || progress.Beats != lastBeats_) {
    seen_ = true;
    lastBeats_ = progress.Beats;
    lastMoveMs_ = nowMs;
    return true;
  }
  return nowMs - lastMoveMs_ < stallLimitMs_;
}

}  // namespace till::hub
