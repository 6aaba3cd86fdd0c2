#pragma once
// Whether the poll thread still shows life, for a service manager's watchdog: a thread that
// rests (suspended with nothing to poll, or no polling at all) is alive; one that should be
// polling is alive while its loop keeps turning within the stall limit.
#include <cstdint>

namespace till::hub {

struct TPollProgress {
  uint64_t Beats = 0;   // turns of the polling loop so far
  bool Resting = true;  // suspended, stopped, or waiting for a lost port
};

class TPollWatchdog {
 public:
  // The longest time the loop may take for one turn; an exchange with its answer waits takes
  // well under ten seconds.
  explicit TPollWatchdog(int64_t stallLimitMs) : stallLimitMs_(stallLimitMs) {}

  // True when the watchdog may be fed at nowMs (a steady clock in milliseconds).
  bool Alive(const TPollProgress& progress, int64_t nowMs);

 private:
  int64_t stallLimitMs_;
  bool seen_ = false;
  uint64_t lastBeats_ = 0;
  int64_t lastMoveMs_ = 0;
};

}  // namespace till::hub
