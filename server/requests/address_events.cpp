#include "server/requests/address_events.h"

#include "common/log_file.h"
#include "common/log_repeats.h"

namespace till::hub {
namespace {

// An address storm of many senders must not grow the table without bound: past this many
// distinct events, the rest share one count.
constexpr std::size_t kMaxTracked = 4096;
constexpr const char* kOverflowEvent = "Further events from other addresses";

}  // namespace

TAddressEvents::TAddressEvents(Writer write) : write_(std::move(write)) {}

void TAddressEvents::Write(const std::string& line) {
  if (write_) {
    write_(line);
  } else {
    WriteLog(line);
  }
}

void TAddressEvents::Note(const std::string& event, int64_t nowMs) {
  auto it = windows_.find(event);
  if (it == windows_.end()) {
    if (windows_.size() >= kMaxTracked) Flush(nowMs);
    if (windows_.size() >= kMaxTracked) {
      auto& overflow = windows_[kOverflowEvent];
      if (overflow.start == 0 && overflow.repeats == 0) overflow.start = nowMs;
      ++overflow.repeats;
      return;
    }
    windows_.emplace(event, Window{nowMs, 0});
    Write(event);
    return;
  }
  ++it->second.repeats;
}

void TAddressEvents::Flush(int64_t nowMs, bool final) {
  for (auto it = windows_.begin(); it != windows_.end();) {
    Window& w = it->second;
    if (!final && nowMs - w.start < kAddressEventWindowMs) {
      ++it;
      continue;
    }
    if (w.repeats == 0) {  // quiet for a minute: the next one is news again
      it = windows_.erase(it);
      continue;
    }
    Write(RepeatedLine(it->first, w.repeats));
    if (final) {
      it = windows_.erase(it);
      continue;
    }
    // Still going on: the next count covers the next minute.
    w.start = nowMs;
    w.repeats = 0;
    ++it;
  }
}

}  // namespace till::hub
