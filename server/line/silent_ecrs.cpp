#include "server/line/silent_ecrs.h"

#include <algorithm>

namespace till::hub {

void TSilentEcrs::Record(int ecrNo, LinkResult result) {
  if (ecrNo < 1 || ecrNo >= static_cast<int>(misses_.size())) return;
  uint8_t& misses = misses_[static_cast<std::size_t>(ecrNo)];
  answeredLast_[static_cast<std::size_t>(ecrNo)] = result != lrTimeOut;
  if (result != lrTimeOut) {
    misses = 0;
    seenSilent_[static_cast<std::size_t>(ecrNo)] = false;
  } else if (misses < kMissesToSilent) {
    ++misses;
  }
}

bool TSilentEcrs::Silent(int ecrNo) const {
  if (ecrNo < 1 || ecrNo >= static_cast<int>(misses_.size())) return false;
  return misses_[static_cast<std::size_t>(ecrNo)] >= kMissesToSilent;
}

bool TSilentEcrs::AnsweredLast(int ecrNo) const {
  if (ecrNo < 1 || ecrNo >= static_cast<int>(answeredLast_.size())) return false;
  return answeredLast_[static_cast<std::size_t>(ecrNo)];
}

int TSilentEcrs::DueProbe(const EcrList& list, int64_t nowMs) {
  int silent = 0;
  int oldest = 0;  // the silent ECR tried longest ago (or fallen silent longest ago)
  for (int32_t n : list) {
    if (n < 1 || !Silent(n)) continue;
    ++silent;
    const auto i = static_cast<std::size_t>(n);
    if (!seenSilent_[i]) {
      seenSilent_[i] = true;
      triedMs_[i] = nowMs;
    }
    const int64_t since = triedMs_[i];
    const int64_t oldestSince = oldest == 0 ? 0 : triedMs_[static_cast<std::size_t>(oldest)];
    if (oldest == 0 || since < oldestSince || (since == oldestSince && n < oldest)) oldest = n;
  }
  if (silent == 0) {
    nextProbeMs_ = 0;
    return 0;
  }
  const int64_t slot = kProbeIntervalMs / silent;
  // An ECR that has just fallen silent has just been taken three times: its first try is a
  // slot away.
  if (nextProbeMs_ == 0) {
    lastProbeMs_ = nowMs;
    nextProbeMs_ = nowMs + slot;
    return 0;
  }
  // ECRs that fall silent one after another (tills switched off together) shorten the slot at
  // once, not only after the long slot of the first one has passed.
  nextProbeMs_ = std::min(nextProbeMs_, lastProbeMs_ + slot);
  if (nowMs < nextProbeMs_) return 0;
  // The one waiting longest goes first: ECRs that fall silent later join the round at its end.
  triedMs_[static_cast<std::size_t>(oldest)] = nowMs;
  // The cadence is kept although the thread asks only between exchanges, which on a busy line
  // last longer than a slot: late tries are made up by the next ones, so the tries still come
  // round within the interval. At most two slots are made up, so that a long exchange is
  // followed by a few tries, not a burst.
  lastProbeMs_ = std::max(nextProbeMs_, nowMs - 3 * slot);
  nextProbeMs_ = lastProbeMs_ + slot;
  return oldest;
}

}  // namespace till::hub
