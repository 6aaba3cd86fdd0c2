// The time of one poll round over k silent ECRs, set against the protocol's floor: per ECR the
// 10 ms discard read that opens a take, the take frame's wire time and the 50 ms answer wait,
// plus the wire time of the one free frame of the round. The simulator paces its line at 4800 baud.
//
// Usage: poll_round [seconds per k]   (default 6)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/line_rig.h"
#include "bench/stats.h"
#include "server/line/frames.h"
#include "sim/frame_scanner.h"

namespace till::bench {
using namespace till::hub;
using namespace till::sim;
namespace {

constexpr uint32_t kSpeed = 4800;
constexpr double kDiscardReadMs = TSimpleComObject::kReadSlotMs;
constexpr double kTakeAnswerMs = TSimpleComObject::kTakeAnswerMs;

// When the simulator heard each take of ECR 1 (its last byte), in ms.
std::vector<double> TakesOfFirstEcr(const LineTrace& trace) {
  std::vector<double> at;
  FrameScanner scanner;
  for (const TraceByte& b : trace.bytes) {
    if (!b.fromServer) continue;
    int ecrNo = 0;
    if (scanner.Feed(b.byte, ecrNo) == FrameScanner::Frame::Take && ecrNo == 1) {
      at.push_back(static_cast<double>(b.atUs) / 1000.0);
    }
  }
  return at;
}

struct RoundResult {
  int rounds = 0;
  double meanMs = 0;
  double minMs = 0;
  double maxMs = 0;
};

RoundResult Measure(int k, double seconds, double floorMs) {
  LineRig rig(kSpeed, true);
  std::vector<int> ecrs;
  for (int n = 1; n <= k; ++n) {
    rig.sim.AddEcr(n, 1000 + n);
    rig.sim.SetSilent(n, true);
    ecrs.push_back(n);
  }
  // The first round is left out: the poll list is still being filled while it runs.
  const auto wanted = static_cast<uint64_t>(std::max(3.0, seconds * 1000.0 / floorMs) + 2);
  rig.Poll(ecrs);
  const auto limit =
      std::chrono::milliseconds(static_cast<int64_t>(static_cast<double>(wanted) * floorMs * 3));
  rig.sim.WaitUntil([&] { return rig.sim.Trace().takes[1] >= wanted; }, limit);
  rig.thread->ClearEcrs();

  const std::vector<double> takes = TakesOfFirstEcr(rig.sim.Trace());
  std::vector<double> rounds;
  for (std::size_t i = 2; i < takes.size(); ++i) rounds.push_back(takes[i] - takes[i - 1]);
  RoundResult r;
  r.rounds = static_cast<int>(rounds.size());
  r.meanMs = Mean(rounds);
  r.minMs = Quantile(rounds, 0.0);
  r.maxMs = Quantile(rounds, 1.0);
  return r;
}

int Run(double seconds) {
  TSimpleComObject timing;
  timing.SetSpeed(kSpeed);
  const double perEcrMs = kDiscardReadMs + timing.TxTime(4) + kTakeAnswerMs;
  const auto preamble = PreambleCount(kSpeed);
  const double freeFrameMs =
      static_cast<double>(FreeFrame(preamble.value_or(0)).size()) * 10.0 * 1000.0 / kSpeed;

  std::printf(
      "poll_round: silent ECRs at %u baud (paced simulator); floor per round = k x %.0f ms + %.1f ms free "
      "frame\n",
      kSpeed, perEcrMs, freeFrameMs);
  bool allMeasured = true;
  double worst = 0;
  double worstPty = 0;
  double slowdownPty = -1e9;  // the largest of (measured / pseudo-terminal floor - 1)
  for (int k : {1, 5, 10}) {
    const double floorMs = k * perEcrMs + freeFrameMs;
    const RoundResult r = Measure(k, seconds, floorMs);
    allMeasured = allMeasured && r.rounds > 0;
    const double ratio = r.meanMs / floorMs;
    // A pseudo-terminal takes a write at once, so here the free frame costs the server nothing.
    const double ratioPty = r.meanMs / (k * perEcrMs);
    worst = std::max(worst, std::abs(ratio - 1.0));
    worstPty = std::max(worstPty, std::abs(ratioPty - 1.0));
    slowdownPty = std::max(slowdownPty, ratioPty - 1.0);
    std::printf(
        "  k=%2d: %3d rounds, mean %.1f ms (min %.1f, max %.1f), floor %.1f ms, measured/floor %.3f"
        "  (without the free frame's wire time %.3f)\n",
        k, r.rounds, r.meanMs, r.minMs, r.maxMs, floorMs, ratio, ratioPty);
  }
  std::printf("  target within 5 %% of the floor: %s (largest deviation %.1f %%)\n",
              worst <= 0.05 ? "met" : "MISSED", worst * 100.0);
  std::printf(
      "  the same without the free frame's wire time, which a pseudo-terminal does not spend: %s (%.1f %%)\n",
      worstPty <= 0.05 ? "met" : "MISSED", worstPty * 100.0);
  // On a pseudo-terminal only a slowdown against what it can reach says something about the
  // server; a round faster than the serial floor is the terminal's doing.
  std::printf("  slowest round against the pseudo-terminal's floor: %+.1f %% (target: at most +5 %%)\n",
              slowdownPty * 100.0);
  std::printf("RESULT worst_pct=%.2f worst_pty_pct=%.2f slowdown_pty_pct=%.2f\n", worst * 100.0,
              worstPty * 100.0, slowdownPty * 100.0);
  return allMeasured ? 0 : 1;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: poll_round [seconds per k]\n");
    return 2;
  }
  return till::bench::Run(seconds);
}
