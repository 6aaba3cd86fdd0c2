// The server in this process (so a thread checker sees all of its threads) loses its port again
// and again while clients take and release SETs: the reactor, the poll thread and the noise
// thread share the link, the poll list and the table through all of it, and polling resumes.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/log_file.h"
#include "server/requests/reactor.h"
#include "server/shell/hub.h"
#include "sim/ecr_simulator.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

class HubInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenLogAt(home.path(), "tillhubd");
    sim.OpenPty((home / "line").string());
    for (int n : {1, 2, 3}) sim.AddEcr(n, 123450 + n);
    sim.SetCommandHandler(
        [](int, const std::string&) -> std::optional<std::string> { return std::string("2;1;X;"); });
    sim.Start();
    port = FreeTcpPort();
    hub = std::make_unique<THub>(reactor, HubPaths{home.path(), "tillhubd"},
                                 HubOverrides{(home / "line").string(), 0, port, false});
    loop = std::thread([this] { reactor.Run(); });
    reactor.Invoke([this] { hub->Start(); });
  }
  void TearDown() override {
    if (loop.joinable()) {
      reactor.Invoke([this] { hub->Close(); });
      reactor.Stop();
      loop.join();
    }
    hub.reset();
    sim.Stop();
    CloseLog();
  }

  TempDir home;
  EcrSimulator sim;
  Reactor reactor;
  uint16_t port = 0;
  std::unique_ptr<THub> hub;
  std::thread loop;
};

TEST_F(HubInProcess, PortLostWhileClientsTakeAndReleaseSets) {
  // One client keeps ECR 2 in use throughout, so the poll thread is always reading the line.
  HubClient holder(port);
  const auto held = holder.Ask(1, 1, 2);
  ASSERT_TRUE(held && held->Code == 0);

  std::atomic<bool> stop{false};
  std::atomic<int> cycles{0};
  std::atomic<int> failures{0};
  struct Taker {
    uint8_t set, ecr;
  };
  std::vector<std::thread> takers;
  for (const Taker t : {Taker{1, 1}, Taker{5, 3}, Taker{1, 40}}) {
    takers.emplace_back([&, t] {
      HubClient c(port);
      while (!stop) {
        const auto taken = c.Ask(t.set, 1, t.ecr);
        const auto released = c.Ask(t.set, 2, t.ecr);
        if (taken && taken->Code == 0 && released && released->Code == 0) {
          ++cycles;
        } else {
          ++failures;
        }
      }
    });
  }

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    sim.CloseLine();
    ASSERT_TRUE(WaitFor([&] { return hub->Monitor().lblSerialPort().Alert; }, 10000));
    const int before = cycles;
    ASSERT_TRUE(WaitFor([&] { return cycles > before + 5; }, 10000));  // the clients go on
    sim.ReopenLine();
    ASSERT_TRUE(WaitFor([&] { return !hub->PortLost(); }, 20000));
    EXPECT_FALSE(hub->Monitor().lblSerialPort().Alert);
  }
  stop = true;
  for (auto& t : takers) t.join();
  EXPECT_EQ(failures, 0);

  // Polling goes on after the last reconnection: a command reaches its ECR and comes back.
  HubClient c(port);
  const auto taken = c.Ask(5, 1, 1);
  ASSERT_TRUE(taken && taken->Code == 0);
  const auto answer = c.Ask(5, 4, 1, "2;1;", 15000);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Code, 0);
  EXPECT_EQ(answer->Text, "2;1;X;");
  // The poll thread survived every loss: the link was never closed under its reads.
  EXPECT_EQ(ReadFile(LogFilePath()).find("EXCEPTION in TPolThread.Execute"), std::string::npos);
}

}  // namespace
}  // namespace till::test
