#pragma once
// tillprog-cli as a process against a real tillhubd on a simulated line whose ECR 1 keeps the
// tables of a VX-25RS; the test sees every block that reaches an ECR.
#include <atomic>
#include <string>
#include <vector>

#include "integration/hub_fixture.h"
#include "sim/ecr_tables.h"
#include "tool/cli/cli_process.h"

namespace till::test {
using namespace till::sim;

class CliOnHub : public HubOnSimLine {
 protected:
  void SetUp() override {
    HubOnSimLine::SetUp();
    store.SetModel(1, *FindModelLayout("VX-25RS"));
    sim.SetCommandHandler([this, table = store.Handler()](int ecrNo, const std::string& block) {
      ++blocks;
      return table(ecrNo, block);
    });
  }
  CliRun Cli(std::vector<std::string> args) {
    const std::vector<std::string> global = {"--home",   home.path().string(),
                                             "--model",  "VX-25RS",
                                             "--server", "127.0.0.1:" + std::to_string(port),
                                             "--ecr",    "1"};
    args.insert(args.begin(), global.begin(), global.end());
    return RunCli(args, {}, 60000, {"XDG_CONFIG_HOME=" + config.path().string()});
  }

  EcrTableStore store{*FindModelLayout("VX-25RS")};
  std::atomic<int> blocks{0};  // table blocks the ECRs got
  TempDir config;
};

}  // namespace till::test
