// A snapshot of a fleet of shops with tillprog-cli: 4 shops, each a tillhubd on its own paced
// simulated line at 38400 baud with 5 ECRs of a VX-25RS. Each shop is first snapshotted alone,
// then all four in one run with --fleet. The shops' lines are independent, so the fleet run
// should take about as long as the slowest shop alone: the figure is the fleet's time over the
// slowest single shop's.
//
// Usage: fleet_snapshot [ecrs per shop]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/hub_rig.h"
#include "sim/ecr_tables.h"
#include "tool/fleet/child_command.h"

namespace till::bench {
using namespace till::prog;
using namespace till::sim;
namespace {

constexpr uint32_t kSpeed = 38400;
constexpr int kShops = 4;

struct Shop {
  explicit Shop(const std::vector<int>& ecrs) : rig(kSpeed, true, ecrs, false) {
    for (int n : ecrs) store.SetModel(n, *FindModelLayout("VX-25RS"));
    rig.sim.SetCommandHandler(store.Handler());
  }
  EcrTableStore store{*FindModelLayout("VX-25RS")};
  HubRig rig;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs tillprog-cli; its exit status must be 0.
double Timed(const std::vector<std::string>& args) {
  const std::string cli = std::string(std::getenv("TILL_BIN_DIR")) + "/tillprog-cli";
  const auto start = std::chrono::steady_clock::now();
  const ChildResult r = RunChild(cli, args, {}, nullptr);
  const double s = Seconds(start);
  if (r.Status != 0)
    throw std::runtime_error("tillprog-cli failed (" + std::to_string(r.Status) + "):\n" + r.Out + r.Err);
  return s;
}

int Run(int ecrsPerShop) {
  std::vector<int> ecrs;
  for (int n = 1; n <= ecrsPerShop; ++n) ecrs.push_back(n);
  const std::string list = "1-" + std::to_string(ecrsPerShop);
  std::vector<std::unique_ptr<Shop>> shops;
  for (int s = 0; s < kShops; ++s) shops.push_back(std::make_unique<Shop>(ecrs));
  test::TempDir work;
  const std::string home = work.path().string();

  double slowest = 0;
  std::vector<double> alone;
  for (int s = 0; s < kShops; ++s) {
    alone.push_back(Timed({"--home", home, "--quiet", "--model", "VX-25RS", "--server",
                           "127.0.0.1:" + std::to_string(shops[std::size_t(s)]->rig.port), "snapshot",
                           "--ecr", list, "--to", (work / ("alone" + std::to_string(s))).string()}));
    slowest = std::max(slowest, alone.back());
  }
  const auto fleet = work / "fleet.ini";
  {
    std::ofstream f(fleet);
    for (int s = 0; s < kShops; ++s)
      f << "[shop" << s + 1 << "]\nServer=127.0.0.1:" << shops[std::size_t(s)]->rig.port << "\nEcrs=" << list
        << "\n";
  }
  const double together = Timed({"--home", home, "--quiet", "--model", "VX-25RS", "snapshot", "--fleet",
                                 fleet.string(), "--to", (work / "fleet").string()});
  const double ratio = together / slowest;

  std::printf("fleet_snapshot: %d shops, each a tillhubd on a paced line at %u baud with %d VX-25RS ECRs\n",
              kShops, kSpeed, ecrsPerShop);
  for (int s = 0; s < kShops; ++s)
    std::printf("  shop %d alone           %8.2f s\n", s + 1, alone[std::size_t(s)]);
  std::printf("  all %d with --fleet     %8.2f s\n", kShops, together);
  std::printf("  fleet / slowest shop   %8.3f    target <= 1.2: %s\n", ratio,
              ratio <= 1.2 ? "met" : "MISSED");
  std::printf("RESULT ratio=%.3f fleet_s=%.2f slowest_shop_s=%.2f\n", ratio, together, slowest);
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  const int ecrs = argc > 1 ? std::atoi(argv[1]) : 5;
  if (ecrs <= 0 || ecrs > 99) {
    std::fprintf(stderr, "usage: fleet_snapshot [ecrs per shop]\n");
    return 2;
  }
  try {
    till::bench::FindServerProgram();
    return till::bench::Run(ecrs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fleet_snapshot: %s\n", e.what());
    return 1;
  }
}
