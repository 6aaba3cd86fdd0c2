// tillprog-cli as a process: the model list, refusals, and a page read from and written to a
// simulated ECR through a real tillhubd.
#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "common/version.h"
#include "tool/cli/cli_on_hub.h"
#include "tool/cli/cli_process.h"

namespace till::test {
using namespace till::sim;
namespace {

// Runs the real tillprog-cli binary with a temporary --home and XDG_CONFIG_HOME, so each test
// reads and writes its settings only in those directories.
class CliProcess : public ::testing::Test {
 protected:
  std::vector<std::string> Env() const { return {"XDG_CONFIG_HOME=" + config.path().string()}; }
  CliRun Cli(std::vector<std::string> args, const std::string& input = {}) {
    // --home is put first; the parser takes options and words in any order, so the test's own
    // arguments can follow it unchanged.
    args.insert(args.begin(), {"--home", home.path().string()});
    return RunCli(args, input, 60000, Env());
  }
  TempDir home, config;
};

TEST_F(CliProcess, ModelsListEveryModelWithItsPagesInOrder) {
  const CliRun run = Cli({"models"});
  ASSERT_EQ(run.status, 0) << run.err;
  int models = 0;
  // Each model line carries "(item lines", so counting its occurrences counts the models; the
  // search restarts one past each hit.
  for (std::size_t pos = 0; (pos = run.out.find("(item lines", pos)) != std::string::npos; ++pos) ++models;
  EXPECT_EQ(models, 19);
  // The line count its item page really has, not the registry's 2500.
  const auto vx25 = run.out.find(" 9  VX-25  (item lines 204, line width 32, FTP/SD no)\n");
  ASSERT_NE(vx25, std::string::npos) << run.out;
  // The VX-25 block runs up to the next model's line, so the page checks below cannot match pages
  // of another model.
  const auto next = run.out.find("10  VX-25R ", vx25);
  const std::string block = run.out.substr(vx25, next - vx25);
  // Pages are numbered from 1 in a six-wide field: the VX-25 must list pages 1 to 3 and no page 4.
  EXPECT_NE(block.find("     1  "), std::string::npos);
  EXPECT_NE(block.find("TfrmFramePluTableVX25\n"), std::string::npos) << block;
  EXPECT_NE(block.find("     3  "), std::string::npos);
  EXPECT_EQ(block.find("     4  "), std::string::npos) << block;
  // Pages appear in the model's order, operators before cliche.
  EXPECT_LT(block.find("TfrmFrameOperatorsVX25"), block.find("TfrmFrameClicheVX25"));
}

TEST_F(CliProcess, RefusalsEndWithTheirTextAndStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Each case pairs a command line with its exit status and a piece of standard error; a page the
  // model lacks gives 1, usage errors give 2.
  const Case cases[] = {
      {{"--model", "VX-25", "departments", "read"}, 1, "The model VX-25 has no page \"departments\""},
      {{"--ecr", "100", "operators", "read"},
       2,
       "Error ECR locgical number !\nValid number is between 1 and 99."},
      {{"--bogus"}, 2, "Unknown option --bogus"},
      {{}, 2, "Usage: tillprog-cli"},
      {{"--model", "VX-25RS", "operators", "make-read-file"}, 2, "make-read-file needs a FILE argument"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--rows LIST"), std::string::npos);
}

TEST_F(CliProcess, EveryCommandAnswersHelpAndRefusesAWrongCommandLineTheSameWay) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> texts;  // on standard output when 0, else on standard error
  };
  // Help and version requests print to standard output with status 0; the other cases are refusals
  // whose texts appear on standard error.
  const Case cases[] = {
      {{"--version"}, 0, {"tillprog-cli " + VersionNumber() + "\n"}},
      {{"--help"},
       0,
       {"  cmd-set ", "  rsp ", "  sd ", "  models ", "--quiet", "--version", "COMMAND --help"}},
      {{"models", "--help"}, 0, {"Usage: tillprog-cli models"}},
      {{"operators", "--help"}, 0, {"Actions of page operators:"}},
      {{"cmd-set", "--help"}, 0, {"Usage: cmd-set build", "Usage: cmd-set show", "Usage: cmd-set upload"}},
      {{"rsp", "--help"}, 0, {"Usage: rsp download"}},
      {{"sd", "--help"}, 0, {"Usage: sd copy", "Usage: sd import"}},
      {{"cmd-set", "show", "--help"}, 0, {"Usage: cmd-set show FILE"}},
      // Usage errors: status 2 whichever part of the program finds them.
      {{"cmd-set"}, 2, {"a verb and its action are needed", "Usage: cmd-set build"}},
      {{"sd", "bogus"}, 2, {"unknown command sd bogus"}},
      {{"sd", "copy"}, 2, {"one FILE or NAME is needed", "Usage: sd copy FILE --to DIR"}},
      {{"--model", "VX-25RS", "operators", "make-read-file"}, 2, {"make-read-file needs a FILE argument"}},
      {{"--rows", "2-x", "operators", "show"}, 2, {"Bad row list \"2-x\""}},
      {{"--rows", "1", "operators", "show"}, 2, {"show works on the whole table; --rows does not apply"}},
      {{"--rows", "1", "operators", "clear"}, 2, {"clear works on the whole table; --rows does not apply"}},
      {{"--rows", "1", "--model", "VX-25RS", "operators", "read"}, 2, {"--rows does not apply"}},
      {{"--model", "20", "operators", "show"}, 2, {"Unknown model \"20\""}},
      {{"--model", "VX-25RS", "operators", "write", "-i", "/nonexistent/ops.csv"},
       1,
       {"/nonexistent/ops.csv"}},
      // The model by its number, as ecrsim takes it: 9 is the VX-25, which has no departments.
      {{"--model", "9", "departments", "read"}, 1, {"The model VX-25 has no page \"departments\""}},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Texts are looked up on standard output for status 0 and on standard error otherwise, as the
    // texts field states.
    const std::string& where = c.status == 0 ? run.out : run.err;
    for (const std::string& text : c.texts)
      EXPECT_NE(where.find(text), std::string::npos) << text << " in:\n" << where;
    // One prefix for every error, whatever part of the program refused.
    if (c.status != 0) {
      // rfind starting at position 0 checks only whether standard error begins with the prefix.
      EXPECT_EQ(run.err.rfind("tillprog-cli: ", 0), 0u) << run.err;
    }
  }
}

TEST_F(CliProcess, LogoPageKeepsItsKeyInTheHomeSettings) {
  // Only help for the logo page is requested, yet the test expects its MaxBlackChar key to be
  // present afterwards in tillprog.INI under --home.
  const CliRun run = Cli({"--model", "KL-200", "logo", "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  IniFile ini(home / "tillprog.INI");
  ini.Load();
  EXPECT_EQ(ini.ReadString("Logo", "MaxBlackChar"), "250");
}

TEST_F(CliOnHub, OperatorsGoFromTheEcrToCsvAndBack) {
  // Operator 2 is seeded directly in the store, not through the CLI, so the read below must fetch
  // it through the hub.
  ASSERT_EQ(store.Answer(1, "W2;2;ANNA;1234;"), "2;2;");
  const CliRun read = Cli({"operators", "read"});
  ASSERT_EQ(read.status, 0) << read.err;
  // The CSV quotes every field, ends each line with a semicolon and CRLF, and begins with the
  // header row; operator 1 is what the store already held.
  EXPECT_EQ(
      read.out.rfind(
          "\"Number\";\"Name\";\"Password\";\r\n\"1\";\"OPERATOR 1\";\"1\";\r\n\"2\";\"ANNA\";\"1234\";\r\n",
          0),
      0u)
      << read.out;
  EXPECT_NE(read.err.find("Read"), std::string::npos) << "progress on stderr: " << read.err;

  const std::string csv = (home / "ops.csv").string();
  // The input is unquoted; the write must still accept it and send BOB to row 2.
  WriteFile(csv, "Number;Name;Password\r\n2;BOB;77\r\n");
  const CliRun refused = Cli({"operators", "write", "-i", csv});
  // Without --yes the confirmation question becomes a usage error, and the store still answering
  // ANNA shows nothing reached the ECR.
  EXPECT_EQ(refused.status, 2);  // the command line lacks its --yes
  EXPECT_NE(refused.err.find("Write operators list to ECR"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;ANNA;1234;");

  // With --yes the same command writes, and the store now holds BOB.
  const CliRun written = Cli({"--yes", "operators", "write", "-i", csv});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;BOB;77;");

  const std::string out = (home / "back.csv").string();
  const CliRun again = Cli({"operators", "read", "-o", out});
  ASSERT_EQ(again.status, 0) << again.err;
  // With -o the CSV goes to the file and standard output stays empty.
  EXPECT_EQ(again.out, "");
  EXPECT_NE(ReadFile(out).find("\"2\";\"BOB\";\"77\";\r\n"), std::string::npos) << ReadFile(out);
}

TEST_F(CliOnHub, ProgressGoesToStandardErrorAsPlainLinesWithASummaryOrNotAtAllWhenQuiet) {
  // Standard error is a pipe here, not a terminal, so progress comes as newline-ended lines with
  // no carriage returns, and the last line is the summary ending in seconds.
  const CliRun read = Cli({"operators", "read"});
  ASSERT_EQ(read.status, 0) << read.err;
  // Not a terminal: the caption, then plain lines (the first at once), then the summary.
  EXPECT_EQ(read.err.rfind("Read operators from ECR 1\nRead operator 1: 1, elapsed 0:0", 0), 0u) << read.err;
  EXPECT_EQ(read.err.find('\r'), std::string::npos);
  const auto summary = read.err.rfind("\nRead operators from ECR 1 in ");
  ASSERT_NE(summary, std::string::npos) << read.err;
  EXPECT_EQ(read.err.substr(read.err.size() - 3), " s\n");

  // --quiet silences standard error completely but leaves the table on standard output identical.
  const CliRun quiet = Cli({"--quiet", "operators", "read"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, read.out);
}

TEST_F(CliOnHub, AnItemLinesReadShowsLinesAtMostOnceASecondAndEndsWithItsSummary) {
  // ECR 1 switches to the VX-25R layout so its tables match the --model given below.
  store.SetModel(1, *FindModelLayout("VX-25R"));
  ASSERT_EQ(store.Answer(1, "W0;7;77;TEA;2.50;0;1;1;1;0;0;0;0;"), "0;7;");
  const std::string out = (home / "items.csv").string();
  // --rows 1-60 reads only the first 60 item lines, which keeps the run short while still
  // producing several progress lines to throttle.
  const CliRun run = Cli({"--model", "VX-25R", "items", "read", "--rows", "1-60", "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFile(out).find("\"TEA\""), std::string::npos);
  const std::string head = "\nRead selected item lines from ECR 1: 60 rows in ";
  const auto summary = run.err.find(head);
  ASSERT_NE(summary, std::string::npos) << run.err;
  // At most one line a second: no more lines than the run's seconds, plus the first.
  const int seconds = std::stoi(run.err.substr(summary + head.size()));
  int lines = 0;
  for (std::size_t at = 0; (at = run.err.find("\nRead item line ", at)) != std::string::npos; ++at) ++lines;
  EXPECT_GE(lines, 1);
  // One line per whole second, the first line, and one extra for a partial last second give the
  // bound seconds + 2.
  EXPECT_LE(lines, seconds + 2) << run.err;
}

}  // namespace
}  // namespace till::test
