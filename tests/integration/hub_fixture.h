#pragma once
// tillhubd as a real process on a simulated ECR line: the simulator runs in the test (so the
// test can script the ECRs), the server in its own process with a temporary home and a free
// TCP port, and clients talk to it over loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/ecr_simulator.h"
#include "support/child_process.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::sim;

inline constexpr int32_t kSerial = 123456;  // six digits, as the ECRs report them

class HubOnSimLine : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.OpenPty((home / "line").string());
    for (int n : {1, 2, 3}) sim.AddEcr(n, kSerial + n);
    sim.SetRealTime(true);  // the server's poll thread is real-time too: answers keep their times
    sim.Start();
    StartHub();
  }
  void TearDown() override {
    if (hub) {
      EXPECT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
    }
  }

  void StartHub(const std::vector<std::string>& extra = {}) {
    // A restart on the same port lets clients that reconnect by themselves find it again.
    if (port == 0 || !keepPort) port = FreeTcpPort();
    std::vector<std::string> args = {"--home",     home.path().string(), "--device", (home / "line").string(),
                                     "--tcp-port", std::to_string(port)};
    args.insert(args.end(), extra.begin(), extra.end());
    hub = std::make_unique<ChildProcess>("tillhubd", args, hubEnv);
    ASSERT_TRUE(hub->WaitForLine("started on", 10000)) << hub->Output();
  }

  std::unique_ptr<HubClient> Client() { return std::make_unique<HubClient>(port); }

  // Takes a SET and checks the answer.
  void Take(HubClient& c, uint8_t set, uint8_t ecr, const std::string& password = {}) {
    const auto m = c.Ask(set, 1, ecr, password);
    ASSERT_TRUE(m) << "no answer to the take of SET " << int(set);
    ASSERT_EQ(m->Code, 0) << "take of SET " << int(set) << " of ECR " << int(ecr);
  }

  std::string Log() const { return ReadFile(home / "tillhubd.log"); }

  static bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return test::WaitFor(condition, timeoutMs);
  }

  TempDir home;
  EcrSimulator sim;
  uint16_t port = 0;
  bool keepPort = false;
  std::unique_ptr<ChildProcess> hub;
  std::vector<std::string> hubEnv;  // "NAME=value" added to the server's environment
};

}  // namespace till::test
