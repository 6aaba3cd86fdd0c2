// tillprog-cli refuses what it cannot send whole before the ECR hears of it, and does not wait
// forever for an ECR that does not answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/tool/link/fake_hub.h"
#include "tool/cli/cli_on_hub.h"

namespace till::test {
using namespace till::sim;
namespace {

TEST_F(CliOnHub, FileThatIsNoPageFileIsRefusedAndTheEcrHearsNothing) {
  // Seeds operator 2 straight into the simulated store, so the read at the end can prove that none
  // of the refused files changed it.
  ASSERT_EQ(store.Answer(1, "W2;2;ANNA;1234;"), "2;2;");
  const struct {
    const char* kind;
    const char* content;
  } files[] = {
      {"empty", ""},
      {"comma export", "nr,name,pass\r\n2,BOB,77\r\n"},
      {"departments file", "\"Row\";\"DepName\";\"VAT\";\r\n\"2\";\"Bread\";\"2\";\r\n"},
      {"no header", "\"2\";\"BOB\";\"77\";\r\n"},
  };
  // Any refused file that got as far as the ECR would raise blocks, which is what the assertion
  // after the loop says.
  const int before = blocks.load();
  // Each file fails for its own reason: empty, comma separators with other column names, another
  // page's header, or no header at all. Yet each must give status 1 and the same message.
  for (const auto& f : files) {
    const std::string csv = (home / "ops.csv").string();
    WriteFile(csv, f.content);
    const CliRun run = Cli({"--yes", "operators", "write", "-i", csv});
    EXPECT_EQ(run.status, 1) << f.kind << ": " << run.err;
    EXPECT_NE(run.err.find("is not a file of the page \"Operators\""), std::string::npos)
        << f.kind << ": " << run.err;
    EXPECT_NE(run.err.find("each followed by ';':\nNumber;Name;Password;"), std::string::npos) << run.err;
  }
  EXPECT_EQ(blocks.load(), before) << "a refused file reached the ECR";
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;ANNA;1234;");

  // The same rows as a spreadsheet export with the page's columns load and go.
  const std::string csv = (home / "export.csv").string();
  // Commas pass when the first row names the page's own columns, so the comma export above was
  // refused for its header, not its separator.
  WriteFile(csv, "Number,Name,Password\r\n2,BOB,77\r\n");
  const CliRun written = Cli({"--yes", "operators", "write", "-i", csv});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;BOB;77;");
}

TEST_F(CliOnHub, WriteOfRowsWithSeparatorsSendsNothingAndNamesTheirLines) {
  ASSERT_EQ(store.Answer(1, "W2;2;ANNA;1234;"), "2;2;");
  const std::string csv = (home / "ops.csv").string();
  WriteFile(csv,
            "Number;Name;Password\r\n1;Ann;11\r\n2;\"EV;77;X\";22\r\n3;\"A\r\nB\";33\r\n4;\"Zoë\";44\r\n");
  const int before = blocks.load();
  const CliRun run = Cli({"--yes", "operators", "write", "-i", csv});
  EXPECT_EQ(run.status, 1) << run.err;
  // The load warns; the write refuses.
  EXPECT_NE(run.err.find("3 of 4 rows cannot go to the ECR as they are; nothing was written."),
            std::string::npos)
      << run.err;
  // Ann's row is clean, hence 3 of 4; each of the other three is named by its line and the
  // character that stops it.
  for (const char* part : {"Line 3, column \"Name\": holds ';'", "Line 4, column \"Name\": holds a CR",
                           "Line 6, column \"Name\": holds 'ë'"})
    EXPECT_NE(run.err.find(part), std::string::npos) << part << " in " << run.err;
  EXPECT_EQ(blocks.load(), before);
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;ANNA;1234;");
}

class CliOnFakeHub : public ::testing::Test {
 protected:
  // Prepends this fixture's FakeHub address and ECR 4, and points XDG_CONFIG_HOME at a test folder
  // so the tool's config stays inside the test.
  CliRun Cli(std::vector<std::string> args) {
    const std::vector<std::string> global = {
        "--home", home.path().string(), "--server", "127.0.0.1:" + std::to_string(hub.Port()), "--ecr", "4"};
    args.insert(args.begin(), global.begin(), global.end());
    return RunCli(args, {}, 60000, {"XDG_CONFIG_HOME=" + config.path().string()});
  }

  std::atomic<int> commands{0};
  // Reply code for every command but Cmd 1. The default 10 matches the 'does not answer (code 10)'
  // the give-up test expects, and the logo test sets it to 0.
  std::atomic<uint8_t> code{10};
  FakeHub hub{[this](const ClientMessage& m) -> std::optional<std::string> {
    // Cmd 1 requests get code 0 at once and are not counted, so commands counts only the others.
    if (m.Cmd == 1) return FakeHub::Reply(m, 0);
    ++commands;
    // The server's own wait for a silent ECR, shortened.
    if (code != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return FakeHub::Reply(m, code);
  }};
  TempDir home, config;
};

TEST_F(CliOnFakeHub, UnansweredCommandShowsItsTriesAndGivesUp) {
  const auto start = std::chrono::steady_clock::now();
  const CliRun run = Cli({"--model", "VX-25RS", "--give-up-after", "1", "operators", "read"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_NE(run.err.find("ECR 4 does not answer (code 10), still trying: 2 tries"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("ECR 4 does not answer (code 10): gave up after "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "") << "a failed read prints no table";

  // A non-number, a negative, and 86401 (one more than the seconds in a day) must each be a usage
  // error with status 2.
  for (const char* bad : {"x", "-1", "86401"}) {
    const CliRun usage = Cli({"--give-up-after", bad, "operators", "read"});
    EXPECT_EQ(usage.status, 2) << bad;
    EXPECT_NE(usage.err.find("--give-up-after needs a number of seconds"), std::string::npos) << usage.err;
  }
}

TEST_F(CliOnFakeHub, LogoTakesThePictureAsTheActionsArgument) {
  code = 0;
  // 2 x 2 dots: black on the diagonal (PBM: 1 is black).
  const std::string picture = (home / "logo.pbm").string();
  // Row 1 is black then white, row 2 white then black. Each row's first hex digit holds its first
  // four dots, leftmost as the high bit: 1000 gives 8 and 0100 gives 4.
  WriteFile(picture, "P1\n2 2\n1 0\n0 1\n");
  const std::string out = (home / "LOGO.txt").string();
  const CliRun file = Cli({"--model", "KL-200", "logo", "make-write-file", picture, out});
  if (file.err.find("cannot decode pictures") != std::string::npos)
    GTEST_SKIP() << "built without an image reader";
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string lines = ReadFile(out);
  EXPECT_EQ(
      lines.rfind("W14;1;8" + std::string(95, '0') + ";\r\nW14;2;4" + std::string(95, '0') + ";\r\n", 0), 0u)
      << lines;
  // 64 lines in all; row 64, beyond the 2-dot picture, is all white.
  EXPECT_NE(lines.find("W14;64;" + std::string(96, '0') + ";\r\n"), std::string::npos);
  // make-write-file only writes the file, so the hub saw no command. The write below sends one
  // command per line, 64 in all.
  EXPECT_EQ(commands.load(), 0);

  const CliRun written = Cli({"--model", "KL-200", "--yes", "logo", "write", picture});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(commands.load(), 64);
  const auto requests = hub.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().Text, "14;64;" + std::string(96, '0') + ";");
}

}  // namespace
}  // namespace till::test
