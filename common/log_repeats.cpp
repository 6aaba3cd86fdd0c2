/*
 * Tracks one run of identical texts: Offer counts repeats within windowMs_ of the run's start and
 * hands back the count as a summary when another text comes or the window is over, while Flush
 * gives it on a timer or at close.
 */
#include "common/log_repeats.h"

namespace till {

std::string RepeatedLine(std::string_view text, uint64_t times) {
  std::string line(text);
  line += " ... repeated " + std::to_string(times) + " times in the last minute";
  return line;
}

LogRepeats::Outcome LogRepeats::Offer(std::string_view text, int64_t nowMs) {
  Outcome out;
  if (any_ && text == last_) {
    if (nowMs - start_ < windowMs_) {
      ++repeats_;
      out.write = false;
      return out;
    }
    // With a 60000 ms window, lines at 0, 1000 and 61000 give a count of 1 at 61000, and that line
    // starts the next count unwritten.
    if (repeats_ > 0) {
      // Still going on after a window: its count, and this one opens the next count.
      out.summary = RepeatedLine(last_, repeats_);
      start_ = nowMs;
      repeats_ = 1;
      out.write = false;
      return out;
    }
  } else if (repeats_ > 0) {
    out.summary = RepeatedLine(last_, repeats_);
  }
  last_ = std::string(text);
  any_ = true;
  start_ = nowMs;
  repeats_ = 0;
  return out;
}

std::string LogRepeats::Flush(int64_t nowMs, bool final) {
  if (repeats_ == 0 || (!final && nowMs - start_ < windowMs_)) return {};
  std::string summary = RepeatedLine(last_, repeats_);
  repeats_ = 0;
  start_ = nowMs;
  // Forgetting the text means the same line after a close is written again.
  if (final) any_ = false;
  return summary;
}

}  // namespace till
