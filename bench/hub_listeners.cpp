// The poll cycle of tillhubd over 10 paced simulated ECRs at 38400 baud, first with only the
// sales client (SET 1 of every ECR), then with 200 more clients: 20 listeners on each ECR,
// the most the server registers. The figure is the slowdown of the poll cycle that the
// crowd causes; target within 5 %.
//
// Both phases carry the same line traffic, so that only the crowd differs: every ECR answers
// every other take with an OnLine item sale (a notification to SET 1 and a copy to each of
// its listeners) and the takes between with its poll block. The cycle is measured from the
// simulator's count of take frames per ECR; the line bytes per take are printed as well, to
// show that the traffic was the same.
//
// Usage: hub_listeners [seconds per phase]   (default 15)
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
constexpr int kEcrs = 10;
constexpr int kListenersPerEcr = 20;

void Print(const char* name, const Phase& p) {
  std::printf(
      "  %-22s %5.2f takes/s per ECR, poll cycle %6.1f ms, %5.1f line bytes per take;"
      " %llu OnLine sent, %llu notifications, %llu listener copies received\n",
      name, p.TakesPerSecondPerEcr(), p.CycleMs(),
      static_cast<double>(p.bytes) / static_cast<double>(p.takes), static_cast<unsigned long long>(p.onLine),
      static_cast<unsigned long long>(p.notifications), static_cast<unsigned long long>(p.copies));
}

int Run(double seconds) {
  const std::vector<int> ecrs = EcrsUpTo(kEcrs);
  // Every client comes from the loopback address: lift the server's limit per address.
  HubRig rig(kSpeed, true, ecrs, false, "[Options]\nMaxClientsPerAddress=0\n");
  Crowd crowd(rig.port);
  crowd.SalesClient(ecrs);
  Feeder feeder(rig.sim, kEcrs);
  crowd.Start();
  const Phase alone = Measure(rig.sim, feeder, crowd, seconds);
  crowd.Stop();

  for (int n : ecrs) {
    for (int k = 0; k < kListenersPerEcr; ++k) {
      const std::size_t c = crowd.Connect();
      if (crowd.Ask(c, 254, 1, static_cast<uint8_t>(n), "") != 0) {
        throw std::runtime_error("listener registration " + std::to_string(k + 1) + " on ECR " +
                                 std::to_string(n) + " refused");
      }
    }
  }
  crowd.Start();
  const Phase crowded = Measure(rig.sim, feeder, crowd, seconds);
  crowd.Stop();

  const double slowdown = crowded.CycleMs() / alone.CycleMs() - 1.0;
  std::printf(
      "hub_listeners: %d paced ECRs at %u baud polled by tillhubd, an OnLine item sale every %d takes"
      " per ECR, %.0f s per phase\n",
      kEcrs, kSpeed, kOnLineEvery, seconds);
  Print("sales client only:", alone);
  Print("+ 200 listeners:", crowded);
  std::printf("  expected copies in the second phase: %d per notification; received %.2f per notification\n",
              kListenersPerEcr,
              crowded.notifications
                  ? static_cast<double>(crowded.copies) / static_cast<double>(crowded.notifications)
                  : 0.0);
  std::printf("  slowdown of the poll cycle with %zu clients: %+.2f %%   target <= 5 %%: %s\n", crowd.Size(),
              slowdown * 100.0, slowdown <= 0.05 ? "met" : "MISSED");
  if (crowd.Closed() != 0) {
    std::printf("  WARNING: the server closed %llu client connections\n",
                static_cast<unsigned long long>(crowd.Closed()));
  }
  std::printf("RESULT slowdown_pct=%.2f closed=%llu\n", slowdown * 100.0,
              static_cast<unsigned long long>(crowd.Closed()));
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  return till::bench::BenchMain(argc, argv, "hub_listeners", "[seconds per phase]", 15.0, till::bench::Run);
}
