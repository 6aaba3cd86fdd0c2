// tillprog-cli starts whatever state the credential key is in: the offline actions work, and a
// protected password that cannot be read is one warning, not an abort.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tool/cli/cli_process.h"

namespace till::test {
namespace {

// Each case makes the credential key unusable in a different way. The offline make-read-file
// action must still finish with status 0, and stderr must hold exactly one warning that names the
// INI and gives the case's reason.
TEST(CliSettings, AnUnusableKeyGivesOneWarningAndTheOfflineActionsWork) {
  struct Case {
    std::string name;
    std::vector<std::string> env;
    std::string reason;
  };
  TempDir config;
  std::filesystem::create_directories(config / "tillprog");
  // The "damaged key" case reaches this three-byte key file through XDG_CONFIG_HOME. The "no home"
  // case blanks both HOME and XDG_CONFIG_HOME, so no key location can be worked out at all.
  WriteFile(config / "tillprog" / "secret.key", "bad");
  const Case cases[] = {
      {"no home", {"HOME=", "XDG_CONFIG_HOME="}, "Neither XDG_CONFIG_HOME nor HOME is set"},
      {"damaged key", {"XDG_CONFIG_HOME=" + config.path().string()}, "is damaged"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh home, so one run's INI or output file cannot carry over into the
    // next.
    TempDir home;
    WriteFile(home / "tillprog.INI",
              "[SETTINGS]\r\nServerPassword=enc1:"
              "c2VhbGVkIGVsc2V3aGVyZSBieSBzb21lb25lIGVsc2UsIHdpdGggaXRzIG93biBrZXk=\r\n"
              "EcrModel=VX-25RS\r\n");
    const std::string file = (home / "OPER.txt").string();
    const CliRun run =
        RunCli({"--home", home.path().string(), "operators", "make-read-file", file}, {}, 60000, c.env);
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    // The expected read file shows the action ran all the way through even though the password
    // could not be read.
    EXPECT_EQ(ReadFile(file), ".RO\r\nR2;0;\r\n") << c.name;
    const std::string warning =
        "tillprog-cli: warning: ServerPassword in " + (home / "tillprog.INI").string() + " cannot be read (";
    const auto at = run.err.find(warning);
    EXPECT_NE(at, std::string::npos) << c.name << "\n" << run.err;
    // The search for "warning:" starts after the first warning's prefix, so any second warning
    // would be found and fail the test.
    EXPECT_EQ(run.err.find("warning:", at + warning.size()), std::string::npos) << "one warning\n" << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << "\n" << run.err;
    // A "terminate" message on stderr would show the run ended through an uncaught exception
    // instead of through the warning.
    EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace till::test
