// SET 5 reads on an answering ECR while a client holds SET 1 of forty ECRs that are switched
// off (a shop's sales application with tills that are not on), against the same reads with
// nobody else held: tillhubd and one paced simulated ECR at 19200 baud. The figure is the
// ratio of the two read times (target at most 1.5), and the longest gap between two tries of
// a silent ECR (target at most 10 s: a till switched on is served within that time).
//
// Usage: hub_silent_ecrs [reads]   (default 300)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/hub_rig.h"
#include "bench/line_floor.h"
#include "sim/frame_scanner.h"

namespace till::bench {
using namespace till::hub;
using namespace till::sim;
namespace {

constexpr uint32_t kSpeed = 19200;
constexpr int kEcr = 1;
constexpr int kFirstSilent = 50;
constexpr int kSilent = 40;

std::optional<std::string> OperatorRow(int, const std::string& block) {
  const std::string row = block.substr(3, block.size() - 4);  // "R2;7;" -> "7"
  return "2;" + row + ";OPER" + row + ";0;";
}

// Milliseconds for the reads, or a negative value when one failed.
double TimeReads(test::HubClient& client, int reads) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reads; ++i) {
    const std::string row = std::to_string(1 + i % 50);
    const auto m = client.Ask(5, 4, kEcr, "2;" + row + ";", 30000);
    if (!m || m->Code != 0) {
      std::fprintf(stderr, "hub_silent_ecrs: read %d failed (%s)\n", i + 1,
                   m ? ("code " + std::to_string(m->Code)).c_str() : "no answer");
      return -1;
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool TakeSet(test::HubClient& client, uint8_t set, int ecr) {
  const auto m = client.Ask(set, 1, static_cast<uint8_t>(ecr));
  return m && m->Code == 0;
}

// The take frames the server sent to each address from fromUs on, in microseconds.
std::map<int, std::vector<int64_t>> TakesSince(const LineTrace& trace, int64_t fromUs) {
  std::map<int, std::vector<int64_t>> at;
  FrameScanner scanner;
  for (const TraceByte& b : trace.bytes) {
    if (!b.fromServer) continue;
    int ecrNo = 0;
    if (scanner.Feed(b.byte, ecrNo) == FrameScanner::Frame::Take && b.atUs >= fromUs)
      at[ecrNo].push_back(b.atUs);
  }
  return at;
}

int Run(int reads) {
  double quietMs = 0;
  {
    HubRig rig(kSpeed, true, {kEcr}, false);
    rig.sim.SetCommandHandler(OperatorRow);
    auto reader = rig.Client();
    if (!TakeSet(*reader, 5, kEcr) || TimeReads(*reader, 5) < 0) return 1;
    quietMs = TimeReads(*reader, reads);
    if (quietMs < 0) return 1;
  }

  HubRig rig(kSpeed, true, {kEcr}, true);
  rig.sim.SetCommandHandler(OperatorRow);
  auto sales = rig.Client();
  for (int n = kFirstSilent; n < kFirstSilent + kSilent; ++n) {
    if (!TakeSet(*sales, 1, n)) return 1;
  }
  auto reader = rig.Client();
  if (!TakeSet(*reader, 5, kEcr)) return 1;
  // Every one of the forty has let three takes pass before the clock starts.
  const bool settled = rig.sim.WaitUntil(
      [&] {
        const LineTrace t = rig.sim.Trace();
        for (int n = kFirstSilent; n < kFirstSilent + kSilent; ++n) {
          if (t.takes[static_cast<std::size_t>(n)] < 3) return false;
        }
        return true;
      },
      std::chrono::seconds(60));
  if (!settled || TimeReads(*reader, 5) < 0) return 1;
  const int64_t fromUs = NowUs();
  const double silentMs = TimeReads(*reader, reads);
  if (silentMs < 0) return 1;
  const int64_t toUs = NowUs();

  // The gaps between tries of each silent ECR within the timed reads; the first try after the
  // clock started counts from the start.
  const auto takes = TakesSince(rig.sim.Trace(), fromUs);
  double longestGapS = 0;
  int tries = 0;
  for (int n = kFirstSilent; n < kFirstSilent + kSilent; ++n) {
    int64_t last = fromUs;
    const auto found = takes.find(n);
    if (found != takes.end()) {
      for (int64_t t : found->second) {
        longestGapS = std::max(longestGapS, static_cast<double>(t - last) / 1e6);
        last = t;
        ++tries;
      }
    }
    longestGapS = std::max(longestGapS, static_cast<double>(toUs - last) / 1e6);
  }
  const double ratio = silentMs / quietMs;
  std::printf("hub_silent_ecrs: %d SET 5 reads on one paced ECR at %u baud through tillhubd\n", reads,
              kSpeed);
  std::printf("  nobody else held          %9.1f ms  (%.2f ms per read)\n", quietMs, quietMs / reads);
  std::printf("  %d silent ECRs held       %9.1f ms  (%.2f ms per read)\n", kSilent, silentMs,
              silentMs / reads);
  std::printf("  ratio                     %9.3f    target <= 1.5: %s\n", ratio,
              ratio <= 1.5 ? "met" : "MISSED");
  std::printf(
      "  tries of the silent ECRs  %9d in %.1f s; longest time without one %.1f s (target <= 10 s)%s\n",
      tries, static_cast<double>(toUs - fromUs) / 1e6, longestGapS,
      static_cast<double>(toUs - fromUs) / 1e6 < 10.0 ? " (run shorter than 10 s: not conclusive)" : "");
  std::printf("RESULT ratio=%.3f longest_try_gap_s=%.2f\n", ratio, longestGapS);
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  return till::bench::BenchMain(argc, argv, "hub_silent_ecrs", "[reads]", 300, till::bench::Run);
}
