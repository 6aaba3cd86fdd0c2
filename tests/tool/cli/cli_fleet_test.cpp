// snapshot, diff, restore and push as processes against real servers on simulated lines, and a
// fleet of shops in which one server is down.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/ini_file.h"
#include "tests/tool/link/fake_hub.h"
#include "tool/cli/cli_on_hub.h"
#include "tool/cli/cli_process.h"
#include "tool/fleet/snapshot_manifest.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

// Extends CliOnHub with a folder for snapshots and a Run helper that names the server and the
// model but leaves the ECR choice to each call.
class CliFleet : public CliOnHub {
 protected:
  void SetUp() override {
    CliOnHub::SetUp();
    // ECRs 2 and 3 get the VX-25RS layout that Run passes as --model.
    for (int n : {2, 3}) store.SetModel(n, *FindModelLayout("VX-25RS"));
  }
  // The run's own options, no --ecr of the fixture's.
  CliRun Run(std::vector<std::string> args, const std::string& input = {}) {
    const std::vector<std::string> global = {"--home",   home.path().string(),
                                             "--model",  "VX-25RS",
                                             "--server", "127.0.0.1:" + std::to_string(port)};
    args.insert(args.begin(), global.begin(), global.end());
    return RunCli(args, input, 120000, {"XDG_CONFIG_HOME=" + config.path().string()});
  }
  TempDir work;
};

TEST_F(CliFleet, SnapshotDiffShowsExactlyTheChangeRestoreBringsItBackAndTheSecondDiffIsEmpty) {
  ASSERT_EQ(store.Answer(1, "W2;3;CARLA;33;"), "2;3;");
  // A header line never written reads as empty, but the page writes an empty line as one blank:
  // written once, the lines read back as they are written.
  const std::string cliche = (work / "cliche.csv").string();
  // read -o saves the cliche page to a file, and write -i sends it straight back unchanged.
  ASSERT_EQ(Run({"--ecr", "1", "cliche", "read", "-o", cliche}).status, 0);
  ASSERT_EQ(Run({"--ecr", "1", "--yes", "cliche", "write", "-i", cliche}).status, 0);
  const std::string snap = (work / "before").string();
  // Snapshots ECRs 1 and 2 into one folder, one ECRn subfolder each, as the manifest read below
  // shows.
  const CliRun snapshot = Run({"snapshot", "--ecr", "1-2", "--to", snap});
  ASSERT_EQ(snapshot.status, 0) << snapshot.err;
  EXPECT_NE(snapshot.out.find("ECR 1: "), std::string::npos) << snapshot.out;
  EXPECT_EQ(snapshot.out.find("FAILED"), std::string::npos) << snapshot.out;

  // The manifest describes what is on the disk.
  const SnapshotManifest m = ReadManifest(work / "before" / "ECR1");
  EXPECT_EQ(m.Ecr, 1);
  EXPECT_EQ(m.Model, "VX-25RS");
  const SnapshotPage* operators = m.FindPage("operators");
  ASSERT_NE(operators, nullptr);
  const std::string csv = ReadFile(work / "before" / "ECR1" / "operators.csv");
  EXPECT_NE(csv.find("\"CARLA\""), std::string::npos) << csv;
  // The manifest keeps each page file's SHA-256. Restore checks it to refuse a file edited
  // afterwards, as the next test shows.
  EXPECT_EQ(operators->Sha256, Sha256Hex(csv));
  EXPECT_TRUE(operators->Writable);
  EXPECT_TRUE(m.Complete());

  // Someone at the till renames operator 3.
  ASSERT_EQ(store.Answer(1, "W2;3;DORA;33;"), "2;3;");
  const CliRun diff = Run({"diff", snap, "--ecr", "1-2"});
  // diff exits 1 when it finds differences and 0 when there are none, as the second diff below
  // shows. Its text lists only the changed field.
  EXPECT_EQ(diff.status, 1) << diff.err;
  EXPECT_EQ(diff.out,
            "ECR 1 operators: 0 added, 0 removed, 1 changed\n"
            "  changed Number=3: Name \"CARLA\" -> \"DORA\";\n")
      << diff.err;
  const CliRun json = Run({"diff", snap, "--ecr", "1", "--json"});
  EXPECT_EQ(json.status, 1);
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["ecrs"][0]["pages"][0]["changed"][0]["fields"][0]["after"], "DORA");

  // A dry run shows the same and writes nothing.
  const int before = blocks.load();
  // A dry run reads the ECR to compare, which raises blocks, but it leaves DORA in place and still
  // exits 0.
  const CliRun dry = Run({"restore", snap, "--ecr", "1", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("changed Number=3: Name \"CARLA\" -> \"DORA\";"), std::string::npos) << dry.out;
  EXPECT_EQ(store.Answer(1, "R2;3;"), "2;3;DORA;33;");
  EXPECT_GT(blocks.load(), before);  // it read the ECR

  const CliRun restore = Run({"--yes", "restore", snap, "--ecr", "1"});
  ASSERT_EQ(restore.status, 0) << restore.err << restore.out;
  EXPECT_NE(restore.out.find("ECR  PAGE"), std::string::npos) << restore.out;
  EXPECT_NE(restore.out.find("operators"), std::string::npos) << restore.out;
  EXPECT_EQ(store.Answer(1, "R2;3;"), "2;3;CARLA;33;");

  const CliRun again = Run({"diff", snap, "--ecr", "1-2"});
  EXPECT_EQ(again.status, 0) << again.err << again.out;
  EXPECT_EQ(again.out, "No differences\n");
  // Two snapshots compare without a server.
  ASSERT_EQ(Run({"snapshot", "--ecr", "1-2", "--to", (work / "after").string()}).status, 0);
  // With two folders given, diff compares them directly, so this call carries no --server, --home
  // or config.
  const CliRun offline = RunCli({"diff", snap, (work / "after").string()});
  EXPECT_EQ(offline.status, 0) << offline.err << offline.out;
}

TEST_F(CliFleet, RestoreRefusesAFileChangedSinceTheSnapshotAndPushWritesOnePageToManyEcrs) {
  const std::string snap = (work / "s").string();
  ASSERT_EQ(Run({"snapshot", "--ecr", "1", "--to", snap}).status, 0);
  const auto file = work / "s" / "ECR1" / "operators.csv";
  std::string csv = ReadFile(file);
  // "OPERATOR 9" with its quotes is 12 characters, the length that replace swaps for "EVE".
  const auto at = csv.find("\"OPERATOR 9\"");
  ASSERT_NE(at, std::string::npos) << csv;
  // The temporary stream writes and closes at the end of this statement, before restore reads the
  // file.
  std::ofstream(file, std::ios::binary) << csv.replace(at, 12, "\"EVE\"");
  const CliRun refused = Run({"--yes", "restore", snap, "--ecr", "1"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("changed since the snapshot"), std::string::npos) << refused.out;
  // Status 1 and no write: operator 9 on ECR 1 never became EVE.
  EXPECT_EQ(store.Answer(1, "R2;9;").find("EVE"), std::string::npos);

  // The same file pushed on purpose goes to ECRs 1 and 3.
  const CliRun dry = Run({"push", "operators", "-i", file.string(), "--ecr", "1,3", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("ECR 3 operators: 0 added, 0 removed, 1 changed\n"
                         "  changed Number=9: Name \"OPERATOR 9\" -> \"EVE\";\n"),
            std::string::npos)
      << dry.out;
  EXPECT_EQ(store.Answer(3, "R2;9;").find("EVE"), std::string::npos);
  // "all" is what the server serves: ECRs 1 and 3, whose companion SETs a till program holds.
  HubClient till(port);
  // till stays connected for the rest of the test, through the push below.
  for (uint8_t ecr : {1, 3}) {
    const auto taken = till.Ask(2, 1, ecr);
    ASSERT_TRUE(taken.has_value());
    ASSERT_EQ(taken->Code, 0);
  }
  const CliRun push = Run({"--yes", "push", "operators", "-i", file.string(), "--ecr", "all"});
  EXPECT_EQ(push.status, 0) << push.err << push.out;
  EXPECT_EQ(store.Answer(1, "R2;9;"), "2;9;EVE;9;");
  EXPECT_EQ(store.Answer(3, "R2;9;"), "2;9;EVE;9;");
  // ECR 2 was not taken by till, so 'all' skips it: no write and no row in the output.
  EXPECT_EQ(store.Answer(2, "R2;9;").find("EVE"), std::string::npos);
  EXPECT_NE(push.out.find("3    operators      30  ok\n"), std::string::npos) << push.out;
  EXPECT_EQ(push.out.find("\n2    operators"), std::string::npos) << push.out;
}

TEST_F(CliFleet, CommandLinesThatCannotRunAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The last case has no client taking an ECR, so 'all' finds nothing on this server.
  const Case cases[] = {
      {{"snapshot", "--to", "x"}, "needs --ecr LIST"},
      {{"snapshot", "--ecr", "1-100", "--to", "x"}, "Bad ECR list \"1-100\""},
      {{"snapshot", "--ecr", "1"}, "needs --to DIR"},
      {{"diff", (work / "none").string(), (work / "nothing").string()}, "No snapshot folder"},
      {{"diff", work.path().string(), work.path().string()}, "holds no snapshot"},
      {{"push", "operators", "--ecr", "1"}, "-i FILE.csv"},
      {{"restore", "--ecr", "1"}, "one snapshot folder"},
      {{"snapshot", "--ecr", "all", "--to", "x"},
       "the server at 127.0.0.1:" + std::to_string(port) + " serves no ECRs"},
  };
  for (const Case& c : cases) {
    const CliRun run = Run(c.args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  // A server that leaves the ECR list query unanswered, as older ones do.
  FakeHub older([](const ClientMessage&) -> std::optional<std::string> { return std::nullopt; });
  // Built by hand rather than through Run, since Run points --server at the fixture's own server.
  const CliRun unlisted =
      RunCli({"--home", home.path().string(), "--server", "127.0.0.1:" + std::to_string(older.Port()),
              "snapshot", "--ecr", "all", "--to", (work / "x").string()},
             {}, 60000, {"XDG_CONFIG_HOME=" + config.path().string()});
  EXPECT_EQ(unlisted.status, 2);
  EXPECT_NE(unlisted.err.find("the server at 127.0.0.1:" + std::to_string(older.Port()) +
                              " does not list its ECRs; name them with --ecr 1-20"),
            std::string::npos)
      << unlisted.err;
  // Each fleet verb's --help exits 0 with the usage line and shows the verb after the global
  // options' closing bracket.
  for (const char* verb : {"snapshot", "diff", "restore", "push", "fleet-password"}) {
    const CliRun help = Run({verb, "--help"});
    EXPECT_EQ(help.status, 0) << verb;
    EXPECT_EQ(help.out.rfind(std::string("Usage: tillprog-cli"), 0), 0u) << help.out;
    EXPECT_NE(help.out.find(std::string("] ") + verb + " "), std::string::npos) << help.out;
  }
}

// A second server with its own simulated line and ECRs.
class SecondShop {
 public:
  // Opens a pseudo-terminal at home/line carrying ECRs 1 and 2, answered from store. It then
  // starts tillhubd on that line with a fresh port; call Started before use.
  SecondShop() {
    sim.OpenPty((home / "line").string());
    for (int n : {1, 2}) sim.AddEcr(n, 500 + n);
    sim.SetCommandHandler(store.Handler());
    sim.Start();
    port = FreeTcpPort();
    hub = std::make_unique<ChildProcess>(
        "tillhubd", std::vector<std::string>{"--home", home.path().string(), "--device",
                                             (home / "line").string(), "--tcp-port", std::to_string(port)});
  }
  // Waits up to 10 s for tillhubd to print 'started on'; false means it did not.
  bool Started() { return hub->WaitForLine("started on", 10000).has_value(); }
  ~SecondShop() {
    if (hub) hub->Stop(SIGTERM);
  }
  // Declared before sim and hub, so the folder exists when the constructor opens the line. It is
  // removed only after the members that use it are gone.
  TempDir home;
  EcrTableStore store{*FindModelLayout("VX-25RS")};
  EcrSimulator sim;
  uint16_t port = 0;
  std::unique_ptr<ChildProcess> hub;
};

TEST_F(CliFleet, AFleetWithOneServerDownFinishesTheOtherShopsAndNamesTheFailure) {
  // The first shop's SET 5 is guarded: its password comes from the stored reference.
  ChildProcess set("tillhubd", {"--home", home.path().string(), "passwords", "--set", "5"},
                   std::string("five\n"));
  ASSERT_EQ(set.Wait(10000), 0) << set.Output();
  SecondShop south;
  ASSERT_TRUE(south.Started()) << south.hub->Output();
  ASSERT_EQ(south.store.Answer(2, "W2;4;SOUTH;44;"), "2;4;");
  // The south shop's "all" is its server's own list: ECR 2 alone is served there.
  HubClient southTill(south.port);
  const auto taken = southTill.Ask(2, 1, 2);
  ASSERT_TRUE(taken.has_value());
  ASSERT_EQ(taken->Code, 0);
  const std::string tool = work.path().string();
  // Stores the password under the reference north in the tool's home, which the fleet file's
  // PasswordRef=north then names. The INI check shows the clear text was not written there.
  const CliRun stored = RunCli({"--home", tool, "fleet-password", "north"}, "five\n", 10000,
                               {"XDG_CONFIG_HOME=" + config.path().string()});
  ASSERT_EQ(stored.status, 0) << stored.err;
  EXPECT_EQ(ReadFile(work / "tillprog.INI").find("five"), std::string::npos);

  const auto fleet = work / "fleet.ini";
  // Three shops: north is the fixture's server with ECRs 1-2, down points at a port nothing
  // listens on, and south resolves all through its own server.
  std::ofstream(fleet) << "[north]\nServer=127.0.0.1:" << port << "\nPasswordRef=north\nEcrs=1-2\n"
                       << "[down]\nServer=127.0.0.1:" << FreeTcpPort() << "\nEcrs=1\n"
                       << "[south]\nServer=127.0.0.1:" << south.port << "\nEcrs=all\n";
  const std::string snap = (work / "fleet-snap").string();
  const CliRun run =
      RunCli({"--home", tool, "--model", "VX-25RS", "snapshot", "--fleet", fleet.string(), "--to", snap}, {},
             180000, {"XDG_CONFIG_HOME=" + config.path().string()});
  // One failed shop makes the status 1, but north and south still finish and are reported ok.
  EXPECT_EQ(run.status, 1) << run.err << run.out;
  EXPECT_NE(run.out.find("north  ok\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("south  ok\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("down  FAILED"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("shop down failed"), std::string::npos) << run.err;
  for (const char* folder : {"north/ECR1", "north/ECR2", "south/ECR2"})
    EXPECT_TRUE(ReadManifest(work / "fleet-snap" / folder).Complete()) << folder;
  // south's all resolved to ECR 2 alone, so no ECR1 folder is made there.
  EXPECT_FALSE(std::filesystem::exists(work / "fleet-snap" / "south" / "ECR1"));
  EXPECT_NE(ReadFile(work / "fleet-snap" / "south" / "ECR2" / "operators.csv").find("SOUTH"),
            std::string::npos);
  // The down shop's ECR 1 manifest reads as incomplete.
  EXPECT_FALSE(ReadManifest(work / "fleet-snap" / "down" / "ECR1").Complete());

  // A clear password in the fleet file is refused before any shop runs.
  std::ofstream(fleet, std::ios::app) << "Password=five\n";
  const CliRun clear = RunCli({"--home", tool, "snapshot", "--fleet", fleet.string(), "--to", snap}, {},
                              30000, {"XDG_CONFIG_HOME=" + config.path().string()});
  // A refusal of the command line: status 2, not the 1 that a failed shop gives.
  EXPECT_EQ(clear.status, 2);
  EXPECT_NE(clear.err.find("a clear password has no place in the fleet file"), std::string::npos)
      << clear.err;
}

}  // namespace
}  // namespace till::test
