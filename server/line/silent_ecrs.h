#pragma once
// Which ECRs of the poll list stopped answering, and when to try them again. An ECR that let
// three takes in a row pass without a sound (a till switched off) costs the whole line a take
// time-out at every turn; it is left out of the rotation and tried on its own schedule
// instead: one silent ECR at a time, evenly spread, so that each of them is tried again within
// the probe interval while the answering ECRs keep the line. The poll thread alone uses it.
#include <array>
#include <cstdint>

#include "server/line/link_result.h"

namespace till::hub {

class TSilentEcrs {
 public:
  static constexpr int kMissesToSilent = 3;
  // Each silent ECR is tried again at least this often (an ECR switched on is served within
  // about this time), as long as the line's other exchanges leave room for the tries.
  static constexpr int64_t kProbeIntervalMs = 9500;

  using EcrList = std::array<int32_t, 99>;  // slots 1..99 of the poll list, 0 = empty

  // The outcome of a take of the ECR: only a take that heard nothing at all is a miss.
  void Record(int ecrNo, LinkResult result);
  bool Silent(int ecrNo) const;
  // Its last take was answered (by anything at all): an ECR that is there.
  bool AnsweredLast(int ecrNo) const;

  // The silent ECR of the list to try now, or 0 when none is due. The tries go round the
  // silent ECRs, the one waiting longest first, one every interval / (their number) milliseconds.
  int DueProbe(const EcrList& list, int64_t nowMs);

 private:
  std::array<uint8_t, 100> misses_{};
  std::array<bool, 100> answeredLast_{};
  std::array<bool, 100> seenSilent_{};
  std::array<int64_t, 100> triedMs_{};  // last try of a silent ECR, or when it was seen silent
  int64_t lastProbeMs_ = 0;             // where the last try stands in the cadence
  int64_t nextProbeMs_ = 0;             // 0: no ECR is silent, nothing scheduled
};

}  // namespace till::hub
