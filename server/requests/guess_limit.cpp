#include "server/requests/guess_limit.h"

#include <algorithm>

namespace till::hub {
namespace {

// Enough to tell "limited" and to count a minute at the limit's pace; more are not kept.
constexpr std::size_t kKeptFailures = 64;
// Addresses beyond this many are not tracked until Prune made room: a flood of senders must
// not grow the table without bound.
constexpr std::size_t kMaxAddresses = 65536;

}  // namespace

void TGuessLimit::Forget(Entry& e, int64_t nowMs) {
  while (!e.failures.empty() && nowMs - e.failures.front() >= kGuessWindowMs) e.failures.pop_front();
}

bool TGuessLimit::Limited(const std::string& address, int64_t nowMs) {
  const auto it = entries_.find(address);
  if (it == entries_.end()) return false;
  Forget(it->second, nowMs);
  return it->second.failures.size() >= kGuessFreeFailures;
}

int64_t TGuessLimit::Admit(const std::string& address, int64_t nowMs) {
  if (!Limited(address, nowMs)) return 0;
  Entry& e = entries_[address];
  const int64_t slot = std::max(nowMs, e.nextSlot);
  if (slot - nowMs >= kGuessWindowMs) return kRefused;
  e.nextSlot = slot + kGuessSlotMs;
  return slot - nowMs;
}

bool TGuessLimit::Failed(const std::string& address, int64_t nowMs) {
  auto it = entries_.find(address);
  if (it == entries_.end()) {
    if (entries_.size() >= kMaxAddresses) return false;
    it = entries_.emplace(address, Entry{}).first;
  }
  Entry& e = it->second;
  Forget(e, nowMs);
  const bool wasLimited = e.failures.size() >= kGuessFreeFailures;
  e.failures.push_back(nowMs);
  if (e.failures.size() > kKeptFailures) e.failures.pop_front();
  return !wasLimited && e.failures.size() >= kGuessFreeFailures;
}

void TGuessLimit::Prune(int64_t nowMs) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    Forget(it->second, nowMs);
    if (it->second.failures.empty() && it->second.nextSlot <= nowMs) {
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace till::hub
