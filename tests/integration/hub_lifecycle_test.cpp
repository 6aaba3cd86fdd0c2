/*
 * Runs tillhubd through the fixture and checks its life from outside: a second copy on the same
 * home is refused, a remote close needs the administrator password, the status command reports the
 * line, the port and the served ECRs, SIGTERM frees the line and saves the settings, and an
 * unopenable device stops the start. Each test reaches the server only through other tillhubd
 * runs, TCP clients and the files in the temporary home.
 */
#include <filesystem>

#include "hub_fixture.h"

namespace till::test {
using namespace till::sim;
namespace {

using HubLifecycle = HubOnSimLine;

TEST_F(HubLifecycle, SecondCopyOnTheSameHomeIsRefused) {
  // A free TCP port of its own leaves the shared home as the only reason for the refusal.
  ChildProcess second("tillhubd",
                      {"--home", home.path().string(), "--tcp-port", std::to_string(FreeTcpPort())});
  EXPECT_EQ(second.Wait(10000), 1);
  EXPECT_NE(second.Output().find("another copy is already running"), std::string::npos) << second.Output();
  auto c = Client();  // the first copy serves on
  EXPECT_TRUE(c->Ask(255, 1, 1));
}

TEST_F(HubLifecycle, RemoteCloseNeedsTheAdministratorPassword) {
  // An empty administrator password is the default.
  ChildProcess wrong("tillhubd", {"--home", home.path().string(), "-Q:nope"});
  EXPECT_EQ(wrong.Wait(10000), 1);
  EXPECT_NE(wrong.Output().find("wrong password"), std::string::npos) << wrong.Output();
  auto c = Client();
  EXPECT_TRUE(c->Ask(255, 1, 1));

  // Nothing after the colon sends the empty default password, so this close must succeed.
  ChildProcess right("tillhubd", {"--home", home.path().string(), "/Q:"});
  EXPECT_EQ(right.Wait(10000), 0) << right.Output();
  // The running copy has to exit by itself with 0; resetting hub then keeps TearDown from stopping
  // it again.
  EXPECT_EQ(hub->Wait(10000), 0) << hub->Output();
  EXPECT_NE(Log().find(" closed by user."), std::string::npos);
  hub.reset();
}

TEST_F(HubLifecycle, StatusReportsTheLineAndTheServedEcrs) {
  auto c = Client();
  Take(*c, 5, 2);
  // The report is refreshed every second: wait until it shows the served ECR.
  std::string report;
  // Each try runs a fresh status process, because a report from before the refresh lacks the
  // serial of ECR 2, kSerial + 2 = 123458.
  ASSERT_TRUE(WaitFor(
      [&] {
        ChildProcess status("tillhubd", {"--home", home.path().string(), "status"});
        if (status.Wait(10000) != 0) return false;
        report = status.Output();
        return report.find(std::to_string(kSerial + 2)) != std::string::npos;
      },
      10000))
      << report;
  EXPECT_NE(report.find("Serial port\t: " + (home / "line").string()), std::string::npos) << report;
  EXPECT_NE(report.find("IP Port\t\t: " + std::to_string(port)), std::string::npos) << report;
  EXPECT_NE(report.find("5:"), std::string::npos) << "SET:ID of the SET 5 holder\n" << report;

  ASSERT_EQ(hub->Stop(SIGTERM), 0);
  hub.reset();
  ChildProcess none("tillhubd", {"--home", home.path().string(), "status"});
  EXPECT_EQ(none.Wait(10000), 1);
  EXPECT_NE(none.Output().find("no copy is running"), std::string::npos);
}

TEST_F(HubLifecycle, SigtermFreesTheLineAndSavesTheSettings) {
  // Counted before the stop, so the wait below only passes on free frames sent during the
  // shutdown.
  const uint64_t freesBefore = sim.Trace().freeFrames;
  ASSERT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
  hub.reset();
  EXPECT_TRUE(sim.WaitUntil([&] { return sim.Trace().freeFrames > freesBefore; }, std::chrono::seconds(2)))
      << freesBefore << " free frames before the stop";
  EXPECT_EQ(std::filesystem::file_size(home / "tillhubd.STG"), 1380u);
  const std::string log = Log();
  EXPECT_NE(log.find(" stopped.\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" closed by user.\r\n"), std::string::npos) << log;
}

TEST_F(HubLifecycle, StartFailsOnAnUnusablePort) {
  ASSERT_EQ(hub->Stop(SIGTERM), 0);
  hub.reset();
  // The first copy is stopped above so the home is free, leaving the missing device as the only
  // cause of failure.
  ChildProcess bad("tillhubd", {"--home", home.path().string(), "--device", (home / "missing").string(),
                                "--tcp-port", std::to_string(FreeTcpPort())});
  EXPECT_EQ(bad.Wait(10000), 1);
  EXPECT_NE(bad.Output().find("Unable to open port " + (home / "missing").string() + "!"), std::string::npos)
      << bad.Output();
}

}  // namespace
}  // namespace till::test
