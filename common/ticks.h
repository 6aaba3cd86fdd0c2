#pragma once
// Millisecond tick count on the monotonic clock: every line timeout is measured with it,
// never with wall-clock time.
#include <chrono>
#include <cstdint>

namespace till {

inline int64_t TickMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace till
