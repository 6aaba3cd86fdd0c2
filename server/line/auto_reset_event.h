#pragma once
// A signal that wakes one waiter and then clears itself: the hand-over of a client's answer
// from the request thread to the poll thread that waits for it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace till::hub {

enum class WaitResult { wrSignaled, wrTimeout, wrStopped };

class AutoResetEvent {
 public:
  AutoResetEvent() = default;  // created non-signalled
  AutoResetEvent(const AutoResetEvent&) = delete;
  AutoResetEvent& operator=(const AutoResetEvent&) = delete;

  void Set();
  void Reset();
  // A successful wait consumes the signal.
  WaitResult WaitFor(uint32_t timeoutMs);
  // As above, but a stop request on the token ends the wait at once.
  WaitResult WaitFor(uint32_t timeoutMs, std::stop_token stop);

 private:
  std::mutex mutex_;
  std::condition_variable_any cv_;
  bool signaled_ = false;
};

}  // namespace till::hub
