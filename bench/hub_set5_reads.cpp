// 500 sequential table reads on SET 5 (command 4, "2;row;") through tillhubd to one paced
// simulated ECR at 38400 baud, set against the protocol's floor.
//
// The floor of one read is its exchange on the line:
//   take frame, the ECR's poll block, the server's ACK, the command block, the ECR's ACK, the
//   answer block, then the server's ACK and free frame,
// plus the 10 ms discard read that opens the next take. The server writes its closing ACK and
// free frame and then starts that discard read at once, so their wire time (9.1 ms at 38400
// baud) runs during the 10 ms wait: only the longer of the two is on the critical path.
// Nothing else is prescribed: the ECR is never silent (no 50 ms take timeouts), the line is
// never idle for 330 ms (no noise pairs), and the client's next command reaches the server
// long before the next take has its poll block back, so no poll between two reads is needed.
// Polls that carried no command (empty polls) are left out of the floor and reported: they
// are time lost by the server or the client, not by the protocol.
//
// Usage: hub_set5_reads [reads [--timeline]]   (default 500)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/hub_rig.h"
#include "bench/line_floor.h"
#include "server/line/frames.h"
#include "server/line/simple_com_object.h"

namespace till::bench {
using namespace till::hub;
using namespace till::sim;
namespace {

constexpr uint32_t kSpeed = 38400;
constexpr int kEcr = 1;

double WireMs(uint64_t bytes) { return bench::WireMs(bytes, kSpeed); }

// The bytes of one exchange, grouped into runs of one direction, with the time each run
// starts after the take frame and the silence before it: where the time of a read goes.
void PrintTimeline(const LineTrace& trace, const Exchange& e, std::size_t end) {
  std::printf("  timeline of a read in the middle of the run (ms after the take frame's first byte):\n");
  const int64_t t0 = trace.bytes[e.first].atUs;
  int64_t prevUs = t0;
  std::size_t i = e.first;
  while (i < end) {
    const bool server = trace.bytes[i].fromServer;
    std::size_t j = i + 1;
    // A run ends where the direction changes or the line was silent for a millisecond.
    while (j < end && trace.bytes[j].fromServer == server &&
           trace.bytes[j].atUs - trace.bytes[j - 1].atUs < 1000)
      ++j;
    std::printf("    %8.2f  silence %6.2f  %s %3zu bytes, first %02X\n",
                static_cast<double>(trace.bytes[i].atUs - t0) / 1000.0,
                static_cast<double>(trace.bytes[i].atUs - prevUs) / 1000.0, server ? "server" : "ECR   ",
                j - i, trace.bytes[i].byte);
    prevUs = trace.bytes[j - 1].atUs;
    i = j;
  }
}

int Run(int reads, bool timeline) {
  HubRig rig(kSpeed, true, {kEcr}, true);
  rig.sim.SetCommandHandler([](int, const std::string& block) -> std::optional<std::string> {
    // "R2;7;" -> a short operator row: "2;7;OPER7;0;"
    const std::string row = block.substr(3, block.size() - 4);
    return "2;" + row + ";OPER" + row + ";0;";
  });
  auto client = rig.Client();
  if (auto m = client->Ask(5, 1, kEcr); !m || m->Code != 0) {
    std::fprintf(stderr, "hub_set5_reads: the take of SET 5 failed\n");
    return 1;
  }
  // Let polling settle before the clock starts.
  rig.sim.WaitUntil([&] { return rig.sim.Trace().takes[kEcr] >= 3; }, std::chrono::seconds(5));

  const int64_t startUs = NowUs();
  for (int i = 0; i < reads; ++i) {
    const std::string row = std::to_string(1 + i % 50);
    const auto m = client->Ask(5, 4, kEcr, "2;" + row + ";", 20000);
    if (!m || m->Code != 0 || m->Text != "2;" + row + ";OPER" + row + ";0;") {
      std::fprintf(
          stderr, "hub_set5_reads: read %d failed (%s)\n", i + 1,
          m ? ("code " + std::to_string(m->Code) + ", text \"" + m->Text + "\"").c_str() : "no answer");
      return 1;
    }
  }
  const int64_t endUs = NowUs();
  const LineTrace trace = rig.sim.Trace();

  const uint64_t pollBlockBytes = EcrBlock(rig.sim.Ecr(kEcr)->PollBlock()).size();
  const std::vector<Exchange> exchanges = Exchanges(trace, kEcr);
  const LineFloor floor = FloorOf(exchanges, pollBlockBytes, kSpeed, startUs, endUs);
  const uint64_t readCount = floor.commands, emptyPolls = floor.emptyPolls;
  const uint64_t readCore = floor.coreBytes, readTail = floor.tailBytes;
  const double tailPathMs = floor.tailPathMs;
  // For the naive sum and the timeline: the exchanges that belong to the run.
  uint64_t allBytes = 0, allTakes = 0;
  std::vector<std::size_t> commandExchanges;
  for (std::size_t k = 0; k < exchanges.size(); ++k) {
    const Exchange& e = exchanges[k];
    const bool command = e.ecrBytes > pollBlockBytes;
    if (!command && (e.takeUs < startUs || e.takeUs > endUs)) continue;
    ++allTakes;
    allBytes += e.core + e.tail;
    if (command) commandExchanges.push_back(k);
  }

  const double wallMs = static_cast<double>(endUs - startUs) / 1000.0;
  const double coreMs = floor.coreMs;
  const double floorMs = floor.Ms();
  const double naiveFloorMs = WireMs(allBytes) + static_cast<double>(allTakes) * kDiscardReadMs;
  const double ratio = wallMs / floorMs;

  std::printf("hub_set5_reads: %d SET 5 reads through tillhubd, one paced ECR at %u baud\n", reads, kSpeed);
  std::printf("  measured wall time      %9.1f ms  (%.1f reads/s, %.2f ms per read)\n", wallMs,
              reads * 1000.0 / wallMs, wallMs / reads);
  std::printf("  exchanges on the line   %9llu with a command, %llu empty polls\n",
              static_cast<unsigned long long>(readCount), static_cast<unsigned long long>(emptyPolls));
  std::printf("  floor: wire time        %9.1f ms  (%llu bytes take..answer, %.1f per read)\n", coreMs,
              static_cast<unsigned long long>(readCore),
              static_cast<double>(readCore) / static_cast<double>(readCount));
  std::printf(
      "       + discard reads    %9.1f ms  (per read max(%.0f ms, wire of ACK + free frame = %.1f ms))\n",
      tailPathMs, kDiscardReadMs, WireMs(readTail) / static_cast<double>(readCount));
  std::printf("       = floor            %9.1f ms  (%.2f ms per read)\n", floorMs,
              floorMs / static_cast<double>(readCount));
  std::printf("  measured / floor        %9.3f    target <= 1.10: %s\n", ratio,
              ratio <= 1.10 ? "met" : "MISSED");
  std::printf("  (all %llu bytes + 10 ms per take, no overlap: %.1f ms, ratio %.3f)\n",
              static_cast<unsigned long long>(allBytes), naiveFloorMs, wallMs / naiveFloorMs);
  if (readCount != static_cast<uint64_t>(reads)) {
    std::printf("  WARNING: %llu command exchanges seen on the line for %d reads\n",
                static_cast<unsigned long long>(readCount), reads);
  }
  if (timeline && !commandExchanges.empty()) {
    const std::size_t k = commandExchanges[commandExchanges.size() / 2];
    PrintTimeline(trace, exchanges[k],
                  k + 1 < exchanges.size() ? exchanges[k + 1].first + 4 : trace.bytes.size());
  }
  std::printf("RESULT ratio=%.3f\n", ratio);
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  const int reads = argc > 1 ? std::atoi(argv[1]) : 500;
  const bool timeline = argc > 2 && std::string(argv[2]) == "--timeline";
  if (reads <= 0) {
    std::fprintf(stderr, "usage: hub_set5_reads [reads]\n");
    return 2;
  }
  try {
    return till::bench::Run(reads, timeline);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hub_set5_reads: %s\n", e.what());
    return 1;
  }
}
