/*
 * Implements an auto-reset event with a mutex and a condition variable. Set raises a flag and
 * wakes one waiter, and a successful wait clears the flag again. Each Set therefore releases one
 * wait, and several Sets before a wait count as one.
 */
#include "server/line/auto_reset_event.h"

#include <chrono>

namespace till::hub {

void AutoResetEvent::Set() {
  {
    std::lock_guard lock(mutex_);
    signaled_ = true;
  }
  // Notifies after the lock is released, so the woken thread does not block on the mutex.
  cv_.notify_one();
}

void AutoResetEvent::Reset() {
  std::lock_guard lock(mutex_);
  signaled_ = false;
}

// A default stop_token can never be stopped, so this overload returns only wrSignaled or
// wrTimeout.
WaitResult AutoResetEvent::WaitFor(uint32_t timeoutMs) { return WaitFor(timeoutMs, std::stop_token{}); }

WaitResult AutoResetEvent::WaitFor(uint32_t timeoutMs, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  const bool signaled =
      cv_.wait_for(lock, stop, std::chrono::milliseconds(timeoutMs), [this] { return signaled_; });
  if (signaled) {
    signaled_ = false;
    return WaitResult::wrSignaled;
  }
  // After a false wait, a requested stop is reported as wrStopped rather than as a timeout.
  return stop.stop_requested() ? WaitResult::wrStopped : WaitResult::wrTimeout;
}

}  // namespace till::hub
