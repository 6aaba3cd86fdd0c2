// How fast the server's link answers an ECR: from the last byte the simulated ECR writes to the
// first byte of the server's next frame as the simulator hears it, over a pseudo-terminal with an
// unpaced simulator. Only replies that the protocol lets go out at once are counted (the ACK of a
// block); a take comes after the prescribed discard read and is left out.
//
// Usage: line_turnaround [exchanges]   (default 2000; each gives two turnarounds)
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bench/line_rig.h"
#include "bench/stats.h"
#include "server/line/frames.h"

namespace till::bench {
namespace {

struct Turnarounds {
  std::vector<double> afterTakeBlock;  // ms: ECR's block answering a take -> server's ACK
  std::vector<double> afterAnswer;     // ms: ECR's answer to a command -> server's ACK
  int excluded = 0;                    // server frames that follow a prescribed wait
};

Turnarounds Measure(const LineTrace& trace) {
  Turnarounds t;
  bool ecrSpokeLast = false;
  int64_t lastEcrUs = 0;
  int ecrRuns = 0;  // ECR byte runs since the last take: the first answers the take
  for (const TraceByte& b : trace.bytes) {
    if (!b.fromServer) {
      ecrSpokeLast = true;
      lastEcrUs = b.atUs;
      continue;
    }
    if (b.byte == kTake) ecrRuns = 0;
    if (!ecrSpokeLast) continue;
    ecrSpokeLast = false;
    if (b.byte == kTake) {
      ++t.excluded;
      continue;
    }
    const double ms = static_cast<double>(b.atUs - lastEcrUs) / 1000.0;
    (ecrRuns++ == 0 ? t.afterTakeBlock : t.afterAnswer).push_back(ms);
  }
  return t;
}

void Print(const char* name, const std::vector<double>& v) {
  std::printf("  %-26s n=%5zu  median %.3f ms  p99 %.3f ms  max %.3f ms\n", name, v.size(), Quantile(v, 0.5),
              Quantile(v, 0.99), Quantile(v, 1.0));
}

int Run(int exchanges) {
  LineRig rig(4800, false);
  rig.sim.AddEcr(1, 1001);
  rig.sim.SetCommandHandler([](int, const std::string& block) -> std::optional<std::string> { return "A;" + block; });

  std::mutex lock;
  std::condition_variable cv;
  int answers = 0;
  int failures = 0;
  rig.thread->OnInLineReady = [](TPolThread& t, uint8_t, const std::string&, LinkResult) {
    t.SetInLineCommand("R2;1;");
  };
  rig.thread->OnInLineAnswer = [&](TPolThread&, uint8_t, const std::string&, LinkResult result) {
    std::lock_guard guard(lock);
    ++answers;
    failures += result == lrOK ? 0 : 1;
    cv.notify_all();
  };

  const auto start = std::chrono::steady_clock::now();
  rig.Poll({1});
  bool done = false;
  {
    std::unique_lock guard(lock);
    done = cv.wait_for(guard, std::chrono::seconds(120), [&] { return answers >= exchanges; });
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rig.thread->ClearEcrs();
  const LineTrace trace = rig.sim.Trace();
  const Turnarounds t = Measure(trace);

  std::vector<double> all = t.afterTakeBlock;
  all.insert(all.end(), t.afterAnswer.begin(), t.afterAnswer.end());
  std::printf("line_turnaround: %d command exchanges in %.1f s over a pseudo-terminal (unpaced), %d failed\n",
              answers, wall, failures);
  Print("take block -> ACK", t.afterTakeBlock);
  Print("command answer -> ACK", t.afterAnswer);
  Print("all", all);
  std::printf("  left out: %d takes after the discard read\n", t.excluded);
  const double median = Quantile(all, 0.5);
  std::printf("  target median under 1 ms: %s (%.3f ms)\n", median < 1.0 ? "met" : "MISSED", median);
  // The figures once more, for bench/run.
  std::printf("RESULT median_ms=%.3f p99_ms=%.3f failed=%d\n", median, Quantile(all, 0.99), failures);
  return done && failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  const int exchanges = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (exchanges <= 0) {
    std::fprintf(stderr, "usage: line_turnaround [exchanges]\n");
    return 2;
  }
  return till::bench::Run(exchanges);
}
