// How fast the server's link answers an ECR: from the last byte the simulated ECR writes to the
// first byte of the server's next frame as the simulator hears it, over a pseudo-terminal with an
// unpaced simulator. Only replies that the protocol lets go out at once are counted (the ACK of a
// block); a take comes after the prescribed discard read and is left out.
//
// The same once more while other processes keep every core busy, with the poll thread at the
// ordinary priority and then with real-time scheduling (where the process may have it).
//
// Usage: line_turnaround [exchanges]   (default 2000; each gives two turnarounds, per phase)
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
using namespace till::hub;
using namespace till::sim;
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

// Busy processes, one per core and one more, at the ordinary priority: the load of a shop PC
// that does other work. They end with the object.
class CpuHog {
 public:
  explicit CpuHog(bool on) {
    if (!on) return;
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    for (long k = 0; k <= cores; ++k) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile uint64_t spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~CpuHog() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  CpuHog(const CpuHog&) = delete;
  CpuHog& operator=(const CpuHog&) = delete;

 private:
  std::vector<pid_t> pids_;
};

// Makes the calling thread, and so the threads it starts, real-time (or ordinary again).
bool SetRealTime(bool on) {
  sched_param param{};
  param.sched_priority = on ? sched_get_priority_min(SCHED_FIFO) : 0;
  return pthread_setschedparam(pthread_self(), on ? SCHED_FIFO : SCHED_OTHER, &param) == 0;
}

struct PhaseResult {
  bool ok = false;
  int answers = 0;
  int failures = 0;
  double wall = 0;
  Turnarounds t;
  std::vector<double> all;
};

// One run of command exchanges. With realTime, the simulator (which stands for ECRs that no
// load on the PC slows down) and the poll thread run with real-time scheduling.
PhaseResult Phase(int exchanges, bool hog, bool realTime) {
  PhaseResult r;
  if (realTime && !SetRealTime(true)) return r;
  LineRig rig(4800, false);
  if (realTime) SetRealTime(false);
  rig.thread->RealTime = realTime;
  rig.sim.AddEcr(1, 1001);
  rig.sim.SetCommandHandler(
      [](int, const std::string& block) -> std::optional<std::string> { return "A;" + block; });

  std::mutex lock;
  std::condition_variable cv;
  rig.thread->OnInLineReady = [](TPolThread& t, uint8_t, const std::string&, LinkResult) {
    t.SetInLineCommand("R2;1;");
  };
  rig.thread->OnInLineAnswer = [&](TPolThread&, uint8_t, const std::string&, LinkResult result) {
    std::lock_guard guard(lock);
    ++r.answers;
    r.failures += result == lrOK ? 0 : 1;
    cv.notify_all();
  };

  CpuHog load(hog);
  const auto start = std::chrono::steady_clock::now();
  rig.Poll({1});
  {
    std::unique_lock guard(lock);
    r.ok = cv.wait_for(guard, std::chrono::seconds(120), [&] { return r.answers >= exchanges; });
  }
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rig.thread.reset();  // its handlers write r
  r.t = Measure(rig.sim.Trace());
  r.all = r.t.afterTakeBlock;
  r.all.insert(r.all.end(), r.t.afterAnswer.begin(), r.t.afterAnswer.end());
  return r;
}

int Run(int exchanges) {
  const PhaseResult quiet = Phase(exchanges, false, false);
  std::printf("line_turnaround: %d command exchanges in %.1f s over a pseudo-terminal (unpaced), %d failed\n",
              quiet.answers, quiet.wall, quiet.failures);
  Print("take block -> ACK", quiet.t.afterTakeBlock);
  Print("command answer -> ACK", quiet.t.afterAnswer);
  Print("all", quiet.all);
  std::printf("  left out: %d takes after the discard read\n", quiet.t.excluded);
  const double median = Quantile(quiet.all, 0.5);
  std::printf("  target median under 1 ms: %s (%.3f ms)\n", median < 1.0 ? "met" : "MISSED", median);

  // The same with every core kept busy by other processes.
  const PhaseResult hog = Phase(exchanges, true, false);
  const PhaseResult hogRt = Phase(exchanges, true, true);
  std::printf("  with a CPU hog (%ld busy processes):\n", std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)) + 1);
  Print("all, ordinary scheduling", hog.all);
  if (hogRt.ok) {
    Print("all, real-time poll thread", hogRt.all);
    std::printf("  target p99 under 2 ms with the hog and real-time scheduling: %s (%.3f ms)\n",
                Quantile(hogRt.all, 0.99) < 2.0 ? "met" : "MISSED", Quantile(hogRt.all, 0.99));
  } else {
    std::printf("  real-time scheduling not permitted here: no figure with it\n");
  }
  // The figures once more, for bench/run.
  std::printf("RESULT median_ms=%.3f p99_ms=%.3f failed=%d p99_hog_ms=%.3f", median,
              Quantile(quiet.all, 0.99), quiet.failures + hog.failures + hogRt.failures,
              Quantile(hog.all, 0.99));
  if (hogRt.ok) std::printf(" p99_hog_rt_ms=%.3f", Quantile(hogRt.all, 0.99));
  std::printf("\n");
  return quiet.ok && hog.ok && quiet.failures == 0 ? 0 : 1;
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
