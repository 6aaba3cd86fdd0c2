// tillprog-cli stopped by SIGINT or SIGTERM while it reads or writes a table through a real
// tillhubd: it finishes the row in flight, says how far it got, exits with 128 + the signal,
// leaves the -o file as it was and sends nothing more to the ECR.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "integration/hub_fixture.h"
#include "sim/ecr_tables.h"
#include "tool/cli/cli_process.h"

namespace till::test {
using namespace till::sim;
namespace {

using namespace std::chrono_literals;

// The hub runs on a simulated line whose answers come from a real ECR table store. The command
// handler records every block the simulator receives, so each test can check what the cli sent and
// in what order.
class CliStop : public HubOnSimLine {
 protected:
  void SetUp() override {
    HubOnSimLine::SetUp();
    // ECR 1 gets the same model that StartCli passes with --model, so the cli's rows match the
    // store's layout.
    store.SetModel(1, *FindModelLayout("VX-25RS"));
    // Every command block is counted. The one named by holdAt is answered late (the server
    // waits up to 8 s for an answer): time for the test's signal to arrive while it is in flight.
    sim.SetCommandHandler([this](int ecrNo, const std::string& block) -> std::optional<std::string> {
      bool hold = false;
      {
        std::lock_guard lock(mutex);
        // The handler and the test both touch blocks, holdAt and held, so all three are used only
        // under the mutex.
        blocks.push_back(block);
        hold = block == holdAt;
        if (hold) {
          held = true;
          changed.notify_all();
        }
      }
      // The delay is set again for every block: only the held block waits 5000 ms and every other
      // block gets 0. The long delay therefore never carries over to later rows.
      sim.SetAnswerDelay(ecrNo, hold ? 5000 : 0);
      // Answers come from the store, so writes really change the table that the tests read back
      // later with store.Answer.
      return store.Answer(ecrNo, block);
    });
  }

  // Every run points the cli at this fixture's hub port and ECR 1, with its own key folder through
  // XDG_CONFIG_HOME. The test's action arguments are appended after that.
  std::unique_ptr<ChildProcess> StartCli(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--home",   home.path().string(),
                                    "--model",  "VX-25RS",
                                    "--server", "127.0.0.1:" + std::to_string(port),
                                    "--ecr",    "1"};
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<ChildProcess>(
        "tillprog-cli", all, std::vector<std::string>{"XDG_CONFIG_HOME=" + config.path().string()});
  }
  // Call this before StartCli. Otherwise the named block could pass before holdAt names it, and
  // WaitHeld would time out.
  void SetHold(const std::string& block) {
    std::lock_guard lock(mutex);
    holdAt = block;
  }
  bool WaitHeld() {
    std::unique_lock lock(mutex);
    // Returns false if the held block has not arrived within 30 s. held is set at most once and
    // never reset.
    return changed.wait_for(lock, 30s, [this] { return held; });
  }
  std::vector<std::string> Blocks() {
    std::lock_guard lock(mutex);
    return blocks;
  }
  // A later request on the line from another client: once its answer is back, anything the
  // stopped run still had queued would have been on the line before it.
  void ProbeTheLine() {
    auto c = Client();
    Take(*c, 5, 1);
    const auto m = c->Ask(5, 4, 1, "2;29;", 15000);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on to its
    // own checks.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Code, 0);
  }

  // The store uses the same layout as SetUp, and SetUp sets that layout again for ECR 1.
  EcrTableStore store{*FindModelLayout("VX-25RS")};
  TempDir config;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> blocks;
  std::string holdAt;
  bool held = false;
};

TEST_F(CliStop, AStoppedReadLeavesTheOutputFileAndSaysHowFarItGot) {
  // Row 2 is written beforehand, so the partial file shows a changed row among the default
  // "OPERATOR n" rows.
  ASSERT_EQ(store.Answer(1, "W2;2;ANNA;1234;"), "2;2;");
  const std::filesystem::path out = home / "operators.csv";
  WriteFile(out, "kept as it was\r\n");
  // Holding row 5 means rows 1-4 are already answered when SIGINT arrives. The run should finish
  // row 5 and stop with exactly 5 rows.
  SetHold("R2;5;");
  auto cli = StartCli({"operators", "read", "-o", out.string()});
  ASSERT_TRUE(WaitHeld()) << cli->Output();
  kill(cli->Pid(), SIGINT);
  ASSERT_TRUE(cli->WaitForLine("stopping after the row in flight (SIGINT again stops at once)", 15000))
      << cli->Output();
  // 130 is 128 + SIGINT (2). KilledBySignal being false shows the program exited by itself rather
  // than dying of the signal.
  EXPECT_EQ(cli->Wait(20000), 130) << cli->Output();
  EXPECT_FALSE(cli->KilledBySignal());
  // This marker is never printed, so the call only waits up to 2 s for the rest of the output. Its
  // result is ignored.
  cli->WaitForLine("\x01 to the end of the output \x01", 2000);
  const std::string output = cli->Output();
  EXPECT_NE(output.find("tillprog-cli: stopped by SIGINT: read operators 1-5\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find(out.string() + " was left as it was; the 5 rows got so far are in " + out.string() +
                        ".partial\n"),
            std::string::npos)
      << output;
  // The -o file keeps its old contents; the rows read so far go only to the .partial file beside
  // it.
  EXPECT_EQ(ReadFile(out), "kept as it was\r\n");
  EXPECT_EQ(ReadFile(out.string() + ".partial"),
            "\"Number\";\"Name\";\"Password\";\r\n\"1\";\"OPERATOR 1\";\"1\";\r\n\"2\";\"ANNA\";\"1234\";\r\n"
            "\"3\";\"OPERATOR 3\";\"3\";\r\n\"4\";\"OPERATOR 4\";\"4\";\r\n\"5\";\"OPERATOR 5\";\"5\";\r\n");

  // The probe goes after the stopped run, so any block that run still had queued would be recorded
  // before the probe's "R2;29;".
  ProbeTheLine();
  const std::vector<std::string> seen = Blocks();
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 5),
            (std::vector<std::string>{"R2;1;", "R2;2;", "R2;3;", "R2;4;", "R2;5;"}));
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 5, seen.end()), std::vector<std::string>{"R2;29;"})
      << "nothing of the stopped run after its row 5";
}

// Thirty rows, so the stop at row 4 comes well before the end of the input.
TEST_F(CliStop, AStoppedWriteEndsWithAWholeRowAndWarnsOfTheMix) {
  std::string csv = "Number;Name;Password\r\n";
  for (int n = 1; n <= 30; ++n)
    csv += std::to_string(n) + ";NEW " + std::to_string(n) + ";" + std::to_string(100 + n) + "\r\n";
  WriteFile(home / "new.csv", csv);
  SetHold("W2;4;NEW 4;104;");
  auto cli = StartCli({"--yes", "operators", "write", "-i", (home / "new.csv").string()});
  ASSERT_TRUE(WaitHeld()) << cli->Output();
  kill(cli->Pid(), SIGTERM);
  ASSERT_TRUE(cli->WaitForLine("stopping after the row in flight (SIGTERM again stops at once)", 15000))
      << cli->Output();
  // 143 is 128 + SIGTERM (15).
  EXPECT_EQ(cli->Wait(20000), 143) << cli->Output();
  EXPECT_FALSE(cli->KilledBySignal());
  cli->WaitForLine("\x01 to the end of the output \x01", 2000);
  EXPECT_NE(
      cli->Output().find("tillprog-cli: stopped by SIGTERM: wrote operators 1-4; the ECR now holds a mix of "
                         "old and new rows\n"),
      std::string::npos)
      << cli->Output();

  ProbeTheLine();
  // Row 4, the row in flight, holds its new values. Row 5 still has its old ones, and no write for
  // row 5 was ever sent.
  EXPECT_EQ(store.Answer(1, "R2;4;"), "2;4;NEW 4;104;");
  EXPECT_EQ(store.Answer(1, "R2;5;").find("NEW"), std::string::npos);
  // rfind(prefix, 0) returns 0 only when the block starts with that prefix.
  for (const std::string& b : Blocks()) EXPECT_NE(b.rfind("W2;5;", 0), 0u) << b;
}

TEST_F(CliStop, ASecondSignalEndsTheRunAtOnce) {
  const std::filesystem::path out = home / "operators.csv";
  WriteFile(out, "kept as it was\r\n");
  SetHold("R2;3;");
  auto cli = StartCli({"operators", "read", "-o", out.string()});
  ASSERT_TRUE(WaitHeld()) << cli->Output();
  kill(cli->Pid(), SIGINT);
  ASSERT_TRUE(cli->WaitForLine("stopping after the row in flight", 15000)) << cli->Output();
  // The second SIGINT arrives while row 3 is still held by the 5 s answer delay.
  kill(cli->Pid(), SIGINT);
  // The row is still in flight: the program did not wait for it.
  EXPECT_EQ(cli->Wait(10000), 130) << cli->Output();
  EXPECT_FALSE(cli->KilledBySignal());
  cli->WaitForLine("\x01 to the end of the output \x01", 2000);
  EXPECT_NE(cli->Output().find("Stopped at once: the row in flight may or may not have reached the ECR."),
            std::string::npos)
      << cli->Output();
  EXPECT_EQ(ReadFile(out), "kept as it was\r\n");
  // A run stopped at once leaves no .partial file either.
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".partial"));
}

TEST(CliExit, AFailedReadLeavesTheOutputFileAndHelpNamesTheExitStatuses) {
  TempDir home, config;
  const std::filesystem::path out = home / "operators.csv";
  WriteFile(out, "kept as it was\r\n");
  const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + config.path().string()};
  // Nothing listens on this port.
  const CliRun run =
      RunCli({"--home", home.path().string(), "--model", "VX-25RS", "--server",
              "127.0.0.1:" + std::to_string(FreeTcpPort()), "operators", "read", "-o", out.string()},
             {}, 60000, env);
  // FreeTcpPort gives a port nothing listens on, so the connection fails and the run ends with
  // status 1, "the work failed".
  EXPECT_EQ(run.status, 1) << run.err;
  // The error line must start on a line of its own, after whatever came before it on stderr.
  EXPECT_NE(run.err.find("\ntillprog-cli: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(out.string() + " was left as it was\n"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(out), "kept as it was\r\n");
  EXPECT_FALSE(std::filesystem::exists(out.string() + ".partial"));

  const CliRun help = RunCli({"--help"}, {}, 60000, env);
  EXPECT_EQ(help.status, 0);
  // The help text must list each exit status that the tests above check.
  for (const char* line :
       {"  0        done\n", "  1        the work failed", "  2        wrong command line\n",
        "  130/143  stopped by SIGINT (Ctrl+C) / SIGTERM"})
    EXPECT_NE(help.out.find(line), std::string::npos) << line << "\n" << help.out;
}

}  // namespace
}  // namespace till::test
