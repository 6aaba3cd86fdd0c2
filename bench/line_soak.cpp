// A long run of the poll thread over ten simulated ECRs (paced, 4800 baud) with faults injected
// at random: silence, NAKed commands, bad CRCs, a lone LF then silence, garbage before blocks.
// Every ready ECR gets a command, and OnLine messages come now and then and are answered from
// another thread. At the end the faults are cleared and the poll thread must still carry a
// fresh command round trip; the figures are the exchanges per result code and how much CPU
// the run took (the poll thread should sleep in poll(), not spin).
//
// Usage: line_soak [seconds] [seed]   (default 120 s, seed 1). Exits 1 when a check fails.
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "bench/line_rig.h"
#include "server/line/basic_communication_object.h"

namespace till::bench {
using namespace till::hub;
using namespace till::sim;
namespace {

constexpr int kEcrs = 10;
constexpr double kMaxProcessCpu = 0.25;  // of one core, simulator included
constexpr double kMaxPollThreadCpu = 0.05;
const std::string kOnLineMessage = "12345;X;Y0;REST;";  // served by SET 1

// Passes every call to the real link and counts the results of each kind of exchange.
class CountingLink : public TBasicCommunicationObject {
 public:
  enum Op { opTake, opSend, opGet, opCount };
  static constexpr int kCodes = 9;  // results -1..6, then "other"

  explicit CountingLink(TSimpleComObject& inner) : inner_(inner) {}

  void ApplySettings() override { inner_.ApplySettings(); }
  void Open() override { inner_.Open(); }
  void Close(bool skipFree) override { inner_.Close(skipFree); }
  void StartNoise() override { inner_.StartNoise(); }
  void StopNoise() override { inner_.StopNoise(); }
  void FreeEcr() override { inner_.FreeEcr(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  LinkResult TakeEcr(int ecrNo, std::string& block, int maxLen) override {
    return Count(opTake, inner_.TakeEcr(ecrNo, block, maxLen));
  }
  LinkResult SendBlock(std::string_view block) override { return Count(opSend, inner_.SendBlock(block)); }
  LinkResult GetBlock(std::string& block, int maxLen, uint32_t answerTimeoutMs) override {
    return Count(opGet, inner_.GetBlock(block, maxLen, answerTimeoutMs));
  }

  uint64_t Counted(int op, int code) const {
    return counts_[static_cast<std::size_t>(op)][Slot(code)].load();
  }

 private:
  static std::size_t Slot(int code) {
    return code >= -1 && code <= 6 ? static_cast<std::size_t>(code + 1) : kCodes - 1;
  }
  LinkResult Count(Op op, LinkResult r) {
    ++counts_[op][Slot(r)];
    return r;
  }

  TSimpleComObject& inner_;
  std::array<std::array<std::atomic<uint64_t>, kCodes>, opCount> counts_{};
};

// Answers OnLine requests from its own thread, as a client's answer would arrive.
class Responder {
 public:
  explicit Responder(TPolThread& thread)
      : thread_(thread), worker_([this](std::stop_token stop) { Run(stop); }) {}
  ~Responder() { Stop(); }
  // After it no answer goes to the poll thread any more.
  void Stop() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
  }
  void Request() {
    std::lock_guard lock(mutex_);
    ++pending_;
    cv_.notify_all();
  }

 private:
  void Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (cv_.wait(lock, stop, [this] { return pending_ > 0; })) {
      --pending_;
      lock.unlock();
      thread_.SetOnLineAnswer("OK;");
      lock.lock();
    }
  }

  TPolThread& thread_;
  std::mutex mutex_;
  std::condition_variable_any cv_;
  int pending_ = 0;
  std::jthread worker_;  // last: stopped and joined before the rest goes
};

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto sec = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

struct Faults {
  std::map<std::string, int> injected;
  std::map<int, std::chrono::steady_clock::time_point> silentUntil;
};

void InjectOne(EcrSimulator& sim, std::mt19937& rng, Faults& f) {
  const int ecr = std::uniform_int_distribution<int>(1, kEcrs)(rng);
  auto upTo = [&](int n) { return std::uniform_int_distribution<int>(1, n)(rng); };
  switch (upTo(7)) {
    case 1:
      sim.SetSilent(ecr, true);
      f.silentUntil[ecr] = std::chrono::steady_clock::now() + std::chrono::milliseconds(upTo(3000));
      ++f.injected["silence"];
      break;
    case 2:
      sim.NakNextCommands(ecr, upTo(9));  // nine make the send give up
      ++f.injected["NAKed commands"];
      break;
    case 3:
      sim.BadCrcNextAnswers(ecr, upTo(9));
      ++f.injected["bad CRC answers"];
      break;
    case 4:
      sim.BadCrcNextTakeBlocks(ecr, upTo(2));
      ++f.injected["bad CRC take blocks"];
      break;
    case 5:
      sim.LfThenSilentNextTakes(ecr, upTo(2));
      ++f.injected["LF then silence"];
      break;
    case 6: {
      std::string garbage;
      for (int i = upTo(8); i > 0; --i) garbage.push_back(static_cast<char>(upTo(256) - 1));
      sim.GarbageBeforeNextBlocks(ecr, garbage, upTo(3));
      ++f.injected["garbage"];
      break;
    }
    default:
      sim.QueueOnLine(ecr, kOnLineMessage);
      ++f.injected["OnLine messages"];
      break;
  }
}

void ClearFaults(EcrSimulator& sim) {
  for (int n = 1; n <= kEcrs; ++n) {
    sim.SetSilent(n, false);
    sim.NakNextCommands(n, 0);
    sim.BadCrcNextAnswers(n, 0);
    sim.BadCrcNextTakeBlocks(n, 0);
    sim.LfThenSilentNextTakes(n, 0);
    sim.GarbageBeforeNextBlocks(n, {}, 0);
  }
}

int Run(int seconds, unsigned seed) {
  LineRig rig(4800, true);
  CountingLink counting(rig.link);
  rig.thread->Link = &counting;
  for (int n = 1; n <= kEcrs; ++n) rig.sim.AddEcr(n, 1000 + n);
  rig.sim.SetCommandHandler(
      [](int, const std::string& block) -> std::optional<std::string> { return "A;" + block; });

  std::mutex lock;
  std::condition_variable cv;
  std::map<std::string, uint64_t> events;
  std::string checkAnswer;
  std::atomic<bool> checkWanted = false;
  std::atomic<bool> haveClock = false;
  clockid_t pollClock{};
  uint64_t commandNo = 0;
  auto note = [&](const std::string& name) {
    std::lock_guard guard(lock);
    ++events[name];
  };

  Responder responder(*rig.thread);
  rig.thread->OnInLineReady = [&](TPolThread& t, uint8_t ecrNo, const std::string&, LinkResult) {
    if (!haveClock.load()) {
      pthread_getcpuclockid(pthread_self(), &pollClock);
      haveClock = true;
    }
    note("InLineReady");
    if (ecrNo == 1 && checkWanted.exchange(false)) {
      t.SetInLineCommand("CHECK;");
    } else {
      t.SetInLineCommand("R2;" + std::to_string(++commandNo) + ";");
    }
  };
  rig.thread->OnInLineSent = [&](TPolThread&, uint8_t, const std::string&, LinkResult r) {
    note("InLineSent " + ResultText(r));
  };
  rig.thread->OnInLineAnswer = [&](TPolThread&, uint8_t ecrNo, const std::string& block, LinkResult r) {
    note("InLineAnswer " + ResultText(r));
    if (ecrNo == 1 && block == "A;CHECK;") {
      std::lock_guard guard(lock);
      checkAnswer = block;
      cv.notify_all();
    }
  };
  rig.thread->OnOnLineRequest = [&](TPolThread&, uint8_t, const std::string&, LinkResult) {
    note("OnLineRequest");
    responder.Request();
  };
  rig.thread->OnOnLineSent = [&](TPolThread&, uint8_t, const std::string&, LinkResult r) {
    note("OnLineSent " + ResultText(r));
  };
  rig.thread->OnNoAnswer = [&](TPolThread&, uint8_t, const std::string&, LinkResult) { note("NoAnswer"); };

  std::vector<int> ecrs;
  for (int n = 1; n <= kEcrs; ++n) ecrs.push_back(n);
  std::mt19937 rng(seed);
  Faults faults;

  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ProcessCpuSeconds();
  rig.Poll(ecrs);
  rig.thread->StartNoise();
  const auto end = start + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Paces the injection only; nothing waits on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 800)(rng)));
    const auto now = std::chrono::steady_clock::now();
    for (auto it = faults.silentUntil.begin(); it != faults.silentUntil.end();) {
      if (it->second <= now) {
        rig.sim.SetSilent(it->first, false);
        it = faults.silentUntil.erase(it);
      } else {
        ++it;
      }
    }
    InjectOne(rig.sim, rng, faults);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ProcessCpuSeconds() - cpuStart;
  const double pollCpu = haveClock ? CpuSeconds(pollClock) : -1.0;

  // The check: with the faults gone, a fresh command must make the round trip. An exchange that
  // is still waiting out a fault may take up to the command answer timeout first.
  ClearFaults(rig.sim);
  checkWanted = true;
  bool roundTrip = false;
  {
    std::unique_lock guard(lock);
    roundTrip = cv.wait_for(guard, std::chrono::seconds(30), [&] { return !checkAnswer.empty(); });
  }
  const bool alive = !rig.thread->Finished();
  const std::string lineError = rig.sim.LineError();
  const LineTrace trace = rig.sim.Trace();
  // The poll thread goes before the counting link it uses, and the responder before it.
  responder.Stop();
  rig.thread.reset();

  std::printf("line_soak: %d ECRs, %d s, seed %u, %.1f s wall\n", kEcrs, seconds, seed, wall);
  std::printf("  faults injected:");
  for (const auto& [name, n] : faults.injected) std::printf(" %s %d;", name.c_str(), n);
  std::printf("\n  exchanges per result code:\n");
  const char* opNames[] = {"TakeEcr", "SendBlock", "GetBlock"};
  for (int op = 0; op < CountingLink::opCount; ++op) {
    std::printf("    %-9s", opNames[op]);
    for (int code = -1; code <= 7; ++code) {
      const uint64_t n = counting.Counted(op, code);
      if (n == 0) continue;
      std::printf("  %s %llu", code == 7 ? "other" : ResultText(code).c_str(),
                  static_cast<unsigned long long>(n));
    }
    std::printf("\n");
  }
  std::printf("  events:");
  {
    std::lock_guard guard(lock);
    for (const auto& [name, n] : events)
      std::printf(" %s %llu;", name.c_str(), static_cast<unsigned long long>(n));
  }
  std::printf("\n  line: %llu bytes from the server, %llu to it, %llu free frames, %llu noise pairs\n",
              static_cast<unsigned long long>(trace.bytesFromServer),
              static_cast<unsigned long long>(trace.bytesToServer),
              static_cast<unsigned long long>(trace.freeFrames),
              static_cast<unsigned long long>(trace.noisePairs));
  std::printf("  CPU / wall: process %.4f (simulator included), poll thread %.4f\n", cpu / wall,
              pollCpu / wall);

  bool ok = true;
  auto check = [&](bool passed, const std::string& what) {
    std::printf("  check %-52s %s\n", what.c_str(), passed ? "ok" : "FAILED");
    ok = ok && passed;
  };
  check(alive, "poll thread still running");
  check(roundTrip, "fresh command round trip after the faults");
  check(lineError.empty(), "simulator's line intact" + (lineError.empty() ? "" : " (" + lineError + ")"));
  check(counting.Counted(CountingLink::opTake, lrOK) > 0, "ECRs were served");
  check(cpu / wall < kMaxProcessCpu,
        "process CPU under " + std::to_string(kMaxProcessCpu).substr(0, 4) + " of wall");
  check(pollCpu >= 0 && pollCpu / wall < kMaxPollThreadCpu,
        "poll thread CPU under " + std::to_string(kMaxPollThreadCpu).substr(0, 4) + " of wall");
  std::printf("RESULT checks=%s cpu_wall=%.4f poll_cpu_wall=%.4f\n", ok ? "ok" : "FAILED", cpu / wall,
              pollCpu / wall);
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: line_soak [seconds] [seed]\n");
    return 2;
  }
  return till::bench::Run(seconds, seed);
}
