/*
 * Checks how the journal option's text maps to a mode, and whether starting the server log creates
 * the log file for a given INVOCATION_ID and option. Each case uses a fresh temporary home holding
 * an INI file with that option. It then sets or clears INVOCATION_ID, starts the log, writes one
 * line, closes it and clears the mirror, and finally checks whether tillhubd.log exists.
 */
#include "server/service/journal_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "common/log_file.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

TEST(JournalLog, OptionValues) {
  const struct {
    const char* text;
    JournalMode mode;
  } cases[] = {
      {"both", JournalMode::Both}, {"Only", JournalMode::Only},    {"OFF", JournalMode::Off},
      {"", JournalMode::Both},     {"journal", JournalMode::Both},
  };
  // Case does not matter ("Only", "OFF"), and both empty and unknown text ("journal") give Both.
  for (const auto& c : cases) EXPECT_EQ(JournalModeFromName(c.text), c.mode) << c.text;
}

// Outside systemd the log file is written whatever the option says; under systemd "only"
// leaves the file out.
TEST(JournalLog, TheFileIsLeftOutOnlyUnderSystemdWithOnly) {
  const struct {
    const char* invocation;  // INVOCATION_ID, empty: not started by systemd
    const char* option;
    bool file;
  } cases[] = {
      {"", "only", true},        {"", "off", true},           {"0123abcd", "both", true},
      {"0123abcd", "off", true}, {"0123abcd", "only", false},
  };
  for (const auto& c : cases) {
    test::TempDir home;
    test::WriteFile(home / "tillhubd.INI", std::string("[Options]\r\nJournal=") + c.option + "\r\n");
    if (*c.invocation) {
      setenv("INVOCATION_ID", c.invocation, 1);
    } else {
      unsetenv("INVOCATION_ID");
    }
    StartServerLog(HubPaths{home.path(), "tillhubd"});
    WriteLog("a line");
    CloseLog();
    // Each case clears the mirror as well as closing the log, so the next iteration starts with
    // neither in place.
    SetLogMirror(nullptr);
    EXPECT_EQ(std::filesystem::exists(home / "tillhubd.log"), c.file)
        << "INVOCATION_ID=" << c.invocation << " Journal=" << c.option;
  }
  // Leaves the environment without INVOCATION_ID so that later tests do not see the last case's
  // value.
  unsetenv("INVOCATION_ID");
}

}  // namespace
}  // namespace till::hub
