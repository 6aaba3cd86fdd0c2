#include "server/line/silent_ecrs.h"

namespace till::hub {

void TSilentEcrs::Record(int ecrNo, LinkResult result) {
  if (ecrNo < 1 || ecrNo >= static_cast<int>(misses_.size())) return;
  uint8_t& misses = misses_[static_cast<std::size_t>(ecrNo)];
  answeredLast_[static_cast<std::size_t>(ecrNo)] = result != lrTimeOut;
  if (result != lrTimeOut) {
    misses = 0;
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
  if (nextProbeMs_ != 0 && nowMs < nextProbeMs_) return 0;
  int silent = 0;
  int first = 0;  // the lowest silent number, where the round starts again
  int next = 0;   // the lowest silent number above the one tried last
  for (int32_t n : list) {
    if (n < 1 || !Silent(n)) continue;
    ++silent;
    if (first == 0 || n < first) first = n;
    if (n > lastProbed_ && (next == 0 || n < next)) next = n;
  }
  if (silent == 0) {
    nextProbeMs_ = 0;
    return 0;
  }
  const int64_t slot = kProbeIntervalMs / silent;
  // An ECR that has just fallen silent has just been taken three times: its first try is a
  // slot away.
  if (nextProbeMs_ == 0) {
    nextProbeMs_ = nowMs + slot;
    return 0;
  }
  lastProbed_ = next != 0 ? next : first;
  // The cadence is kept although the thread asks only between exchanges, so the tries come
  // round within the interval; tries missed in a long exchange are not made up in a burst.
  nextProbeMs_ = nextProbeMs_ + slot < nowMs ? nowMs + slot : nextProbeMs_ + slot;
  return lastProbed_;
}

}  // namespace till::hub
