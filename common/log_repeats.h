#pragma once
// Collapses a run of identical log lines: the first is written, the ones that follow within
// the window are counted, and the count is written as one line when another line comes, when
// the window is over or when the log closes. A storm of one event then costs a line a minute
// instead of pushing the history out of the log.
#include <cstdint>
#include <string>
#include <string_view>

namespace till {

// "<text> ... repeated N times in the last minute".
std::string RepeatedLine(std::string_view text, uint64_t times);

class LogRepeats {
 public:
  struct Outcome {
    std::string summary;  // to write first, when not empty
    bool write = true;    // whether the line itself is written
  };

  explicit LogRepeats(int64_t windowMs) : windowMs_(windowMs) {}

  Outcome Offer(std::string_view text, int64_t nowMs);
  // The summary that is due (the window is over, or always when final); empty when none is.
  std::string Flush(int64_t nowMs, bool final = false);

 private:
  int64_t windowMs_;
  std::string last_;
  bool any_ = false;
  int64_t start_ = 0;
  uint64_t repeats_ = 0;
};

}  // namespace till
