// tillprog-cli as a process: the model list, refusals, and a page read from and written to a
// simulated ECR through a real tillhubd.
#include <gtest/gtest.h>

#include "common/ini_file.h"
#include "tool/cli/cli_on_hub.h"

namespace till::test {
namespace {

class CliProcess : public ::testing::Test {
 protected:
  std::vector<std::string> Env() const { return {"XDG_CONFIG_HOME=" + config.path().string()}; }
  CliRun Cli(std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin(), {"--home", home.path().string()});
    return RunCli(args, input, 60000, Env());
  }
  TempDir home, config;
};

TEST_F(CliProcess, ModelsListEveryModelWithItsPagesInOrder) {
  const CliRun run = Cli({"models"});
  ASSERT_EQ(run.status, 0) << run.err;
  int models = 0;
  for (std::size_t pos = 0; (pos = run.out.find("(item lines", pos)) != std::string::npos; ++pos) ++models;
  EXPECT_EQ(models, 19);
  const auto vx25 = run.out.find(" 9  VX-25  (item lines 2500, line width 32, FTP/SD no)\n");
  ASSERT_NE(vx25, std::string::npos) << run.out;
  const auto next = run.out.find("10  VX-25R ", vx25);
  const std::string block = run.out.substr(vx25, next - vx25);
  EXPECT_NE(block.find("     1  "), std::string::npos);
  EXPECT_NE(block.find("TfrmFramePluTableVX25\n"), std::string::npos) << block;
  EXPECT_NE(block.find("     3  "), std::string::npos);
  EXPECT_EQ(block.find("     4  "), std::string::npos) << block;
  EXPECT_LT(block.find("TfrmFrameOperatorsVX25"), block.find("TfrmFrameClicheVX25"));
}

TEST_F(CliProcess, RefusalsEndWithTheirTextAndStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--model", "VX-25", "departments", "read"}, 1, "The model VX-25 has no page \"departments\""},
      {{"--ecr", "100", "operators", "read"}, 2, "Error ECR locgical number !\nValid number is between 1 and 99."},
      {{"--bogus"}, 2, "Unknown option --bogus"},
      {{}, 2, "Usage: tillprog-cli"},
      {{"--model", "VX-25RS", "operators", "make-read-file"}, 1, "make-read-file needs a FILE argument"},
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

TEST_F(CliProcess, LogoPageKeepsItsKeyInTheHomeSettings) {
  const CliRun run = Cli({"--model", "KL-200", "logo", "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  IniFile ini(home / "tillprog.INI");
  ini.Load();
  EXPECT_EQ(ini.ReadString("Logo", "MaxBlackChar"), "250");
}

TEST_F(CliOnHub, OperatorsGoFromTheEcrToCsvAndBack) {
  ASSERT_EQ(store.Answer(1, "W2;2;ANNA;1234;"), "2;2;");
  const CliRun read = Cli({"operators", "read"});
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out.rfind("\"Number\";\"Name\";\"Password\";\r\n\"1\";\"OPERATOR 1\";\"1\";\r\n\"2\";\"ANNA\";\"1234\";\r\n", 0), 0u)
      << read.out;
  EXPECT_NE(read.err.find("Read"), std::string::npos) << "progress on stderr: " << read.err;

  const std::string csv = (home / "ops.csv").string();
  WriteFile(csv, "Number;Name;Password\r\n2;BOB;77\r\n");
  const CliRun refused = Cli({"operators", "write", "-i", csv});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("Write operators list to ECR"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--yes"), std::string::npos) << refused.err;
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;ANNA;1234;");

  const CliRun written = Cli({"--yes", "operators", "write", "-i", csv});
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(store.Answer(1, "R2;2;"), "2;2;BOB;77;");

  const std::string out = (home / "back.csv").string();
  const CliRun again = Cli({"operators", "read", "-o", out});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_NE(ReadFile(out).find("\"2\";\"BOB\";\"77\";\r\n"), std::string::npos) << ReadFile(out);
}

}  // namespace
}  // namespace till::test
