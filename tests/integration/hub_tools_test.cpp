// tillhubd's service tools as processes on a simulated line: "search" lists the ECRs that
// answer and leaves out the silent number, "test-line" prints the counters of its takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/hub_fixture.h"

namespace till::test {
using namespace till::sim;
namespace {

class HubTools : public HubOnSimLine {
 protected:
  // ECRs 1 and 2 play; 3 is absent. The server is not started: the tools need the line.
  void SetUp() override {
    sim.OpenPty(Line());
    for (int n : {1, 2}) sim.AddEcr(n, kSerial + n);
    sim.SetRealTime(true);  // as the line test itself: a busy machine makes no late answer
    sim.Start();
  }

  std::string Line() const { return (home / "line").string(); }

  struct ToolRun {
    int status = -1;
    std::string output;
  };
  // Runs tillhubd with the arguments to its end; the status is -1 when it outlived the deadline.
  ToolRun RunTool(std::vector<std::string> args, int timeoutMs = 60000) {
    args.insert(args.begin(), {"--home", home.path().string()});
    ChildProcess tool("tillhubd", args);
    tool.WaitForLine("\x01 no such line: read to the end of the output \x01", timeoutMs);
    ToolRun run;
    run.status = tool.Wait(5000);
    run.output = tool.Output();
    return run;
  }
};

TEST_F(HubTools, SearchListsTheAnsweringEcrsAndNotTheAbsentOne) {
  const ToolRun run = RunTool({"search", "--device", Line(), "--from", "1", "--to", "3"});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string& out = run.output;
  // Every number at every default speed once; the simulated line answers at any speed.
  for (const char* line :
       {"Testing for ECR 1 at speed 4800 ... InLine\n", "Testing for ECR 3 at speed 4800 ... None\n",
        "Testing for ECR 2 at speed 38400 ... InLine\n", "Testing for ECR 3 at speed 38400 ... None\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  const std::string header = "Discovered ECRs:\nECR  Speed  Mode    Ser.Num.\n";
  const std::size_t list = out.find(header);
  ASSERT_NE(list, std::string::npos) << out;
  // The speed listed is the last one an ECR answered at.
  EXPECT_EQ(out.substr(list + header.size()), "  1  38400  InLine  " + std::to_string(kSerial + 1) +
                                                  "\n"
                                                  "  2  38400  InLine  " +
                                                  std::to_string(kSerial + 2) + "\n");
}

TEST_F(HubTools, SearchWithNoEcrAnsweringSaysNone) {
  const ToolRun run = RunTool({"search", "--device", Line(), "--from", "3", "--to", "3", "--speeds", "9600"});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Testing for ECR 3 at speed 9600 ... None\nDiscovered ECRs: none\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Ser.Num."), std::string::npos) << run.output;
}

TEST_F(HubTools, TestLinePrintsTheCountersOfItsTakes) {
  struct Case {
    std::string ecr;
    std::string counters;  // sent, received, CRC, byte timeouts, timeouts
  };
  sim.BadCrcNextTakeBlocks(2, 2);
  sim.LfThenSilentNextTakes(2, 1);
  const Case cases[] = {
      {"2",
       "Sended blocks:       10\nReceived blocks:     7\nCRC errors:          2\n"
       "Byte timeout errors: 1\nTimeout errors:      0\n"},
      {"3",
       "Sended blocks:       10\nReceived blocks:     0\nCRC errors:          0\n"
       "Byte timeout errors: 0\nTimeout errors:      10\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool({"test-line", "--ecr", c.ecr, "--device", Line(), "--count", "10"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Test line: ECR " + c.ecr + "\nport: COM1  speed: 4800 (" + Line() + ")\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(c.counters), std::string::npos) << "ECR " << c.ecr << "\n" << run.output;
  }
}

TEST_F(HubTools, AStoppedToolSaysHowFarItGotAndExitsWithTheSignal) {
  struct Case {
    std::vector<std::string> args;
    std::string progress;  // a line that shows the tool at work
    int signal;
    std::vector<std::string> outputs;
  };
  const Case cases[] = {
      {{"test-line", "--ecr", "1"},
       "sent ",
       SIGINT,
       {"tillhubd: line test stopped by SIGINT after ", "Sended blocks:       "}},
      {{"search", "--from", "1", "--to", "99"},
       "Testing for ECR 2 at speed 4800 ... InLine",
       SIGTERM,
       {"tillhubd: search stopped by SIGTERM after \"Testing for ECR ",
        "Discovered ECRs:\nECR  Speed  Mode    Ser.Num.\n"
        "  1   4800  InLine  "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--home", home.path().string(), "--device", Line()};
    args.insert(args.begin() + 2, c.args.begin(), c.args.end());
    ChildProcess tool("tillhubd", args);
    ASSERT_TRUE(tool.WaitForLine(c.progress, 30000)) << tool.Output();
    kill(tool.Pid(), c.signal);
    EXPECT_EQ(tool.Wait(15000), 128 + c.signal) << tool.Output();
    EXPECT_FALSE(tool.KilledBySignal());
    tool.WaitForLine("\x01 to the end of the output \x01", 2000);
    for (const std::string& text : c.outputs)
      EXPECT_NE(tool.Output().find(text), std::string::npos) << text << "\n" << tool.Output();
  }
}

TEST_F(HubTools, ToolsRefuseWhileTheServerOwnsTheLine) {
  StartHub();
  const ToolRun run = RunTool({"test-line", "--ecr", "1", "--count", "1"});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("tillhubd: the server is running on " + home.path().string() +
                            " and owns the line; stop it first"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace till::test
