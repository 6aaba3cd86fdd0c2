// What it costs that every document number and counter is on disk before anyone sees it: the
// poll cycle of tillhubd over a selling shop of 20 paced simulated ECRs at 38400 baud (every
// ECR answers every other take with an OnLine item sale, so every other exchange hands out a
// counter and saves the settings file), with its home folder on the disk against the same
// with the home folder in memory (tmpfs, where a save costs no disk flush: the cycle as it
// would be without the flushes). The figure is the slowdown; target within 5 %.
//
// Usage: hub_selling_shop [seconds per phase]   (default 15)
//        TILL_BENCH_DISK_DIR: a folder on the disk to test (default /var/tmp)
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/hub_rig.h"
#include "bench/hub_traffic.h"

namespace till::bench {
using namespace till::sim;
namespace {

constexpr uint32_t kSpeed = 38400;
constexpr int kEcrs = 20;

// One phase with the server's home folder (a new temporary folder) below base.
Phase ShopPhase(const std::string& base, double seconds) {
  setenv("TMPDIR", base.c_str(), 1);
  const std::vector<int> ecrs = EcrsUpTo(kEcrs);
  HubRig rig(kSpeed, true, ecrs, false);
  Crowd crowd(rig.port);
  crowd.SalesClient(ecrs);
  Feeder feeder(rig.sim, kEcrs);
  crowd.Start();
  const Phase p = Measure(rig.sim, feeder, crowd, seconds);
  crowd.Stop();
  return p;
}

void Print(const char* name, const std::string& dir, const Phase& p) {
  std::printf("  %-8s (%s) poll cycle %6.1f ms, %llu sales notified, %.1f saves/s\n", name, dir.c_str(),
              p.CycleMs(), static_cast<unsigned long long>(p.notifications),
              static_cast<double>(p.notifications) / p.seconds);
}

int Run(double seconds) {
  const char* disk = std::getenv("TILL_BENCH_DISK_DIR");
  const std::string diskDir = disk ? disk : "/var/tmp";
  const std::string memoryDir = "/dev/shm";
  const Phase memory = ShopPhase(memoryDir, seconds);
  const Phase onDisk = ShopPhase(diskDir, seconds);
  const double slowdown = onDisk.CycleMs() / memory.CycleMs() - 1.0;
  std::printf(
      "hub_selling_shop: %d paced ECRs at %u baud, an OnLine item sale every %d takes per ECR,"
      " %.0f s per phase\n",
      kEcrs, kSpeed, kOnLineEvery, seconds);
  Print("memory:", memoryDir, memory);
  Print("disk:", diskDir, onDisk);
  std::printf("  slowdown of the poll cycle by the saves: %+.2f %%   target <= 5 %%: %s\n", slowdown * 100.0,
              slowdown <= 0.05 ? "met" : "MISSED");
  std::printf("RESULT slowdown_pct=%.2f saves_per_s=%.1f\n", slowdown * 100.0,
              static_cast<double>(onDisk.notifications) / onDisk.seconds);
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  return till::bench::BenchMain(argc, argv, "hub_selling_shop", "[seconds per phase]", 15.0,
                                till::bench::Run);
}
