/*
 * Exercises the settings dialog against a stopped hub built on a temporary home folder, checking
 * which edited values Ok hands to the hub at once and what reaches the INI and STG files. Each
 * test opens the dialog from the hub's current state, changes Values, calls Ok, then reads back
 * the hub's settings, options and monitor labels and the files on disk. The second test also
 * rebuilds the hub on the same home to show that the INI is read back on start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/code_tables.h"
#include "common/ini_file.h"
#include "common/log_file.h"
#include "server/dialogs/hub_settings_dialog.h"
#include "server/requests/reactor.h"
#include "server/settings/settings_file.h"
#include "server/shell/hub.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

// Searches table numbers 1 to kCodeTableCount in order and returns 0 when no table has the name,
// so tables are numbered from 1 and 0 means not found.
int TableNamed(const std::string& name) {
  for (int k = 1; k <= kCodeTableCount; ++k) {
    if (CodeTableName(k) == name) return k;
  }
  return 0;
}

// A stopped hub on a temporary home, as the tray program holds it while the dialog is open.
class HubSettingsDialogTest : public ::testing::Test {
 protected:
  // The log is placed and opened before the hub is built, so anything the hub or the dialog logs
  // lands in the temporary home.
  void SetUp() override {
    SetLogLocation(home.path(), "tillhub");
    OpenLog();
    hub = std::make_unique<THub>(reactor, HubPaths{home.path(), "tillhub"});
  }
  void TearDown() override {
    // The hub goes first so that anything it does while shutting down still finds the log open.
    hub.reset();
    CloseLog();
  }
  THubSettingsDialog Open() { return THubSettingsDialog(*hub, ports); }
  // Loads a fresh copy on each call, so it shows only what was written to disk, not the hub's
  // in-memory options.
  IniFile Ini() const {
    IniFile ini(home / "tillhub.INI");
    ini.Load();
    return ini;
  }

  test::TempDir home;
  Reactor reactor;
  std::unique_ptr<THub> hub;
  const std::vector<std::string> ports = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"};
};

// Ok takes port, speed, IP port and the FP mode into the hub and stops at the bad offset, so
// offset, priority and code table keep their defaults and no LanguageID reaches the INI.
TEST_F(HubSettingsDialogTest, BadOffsetLeavesEarlierValuesTakenInTheHubAndNothingWritten) {
  const int greek = TableNamed("Greek");
  ASSERT_NE(greek, 0);
  THubSettingsDialog dialog = Open();
  EXPECT_EQ(dialog.Values().PortIndex, 0);  // COM1 opens /dev/ttyS0
  dialog.Values().OldFPMode = true;
  dialog.Values().PortIndex = 1;
  dialog.Values().SpeedIndex = 3;
  dialog.Values().IpPort = "5005";
  dialog.Values().Offset = "abc";
  dialog.Values().Priority = pcIdle;
  dialog.Values().CodeTable = greek;

  const TSettingsOkResult r = dialog.Ok();
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Message, "'abc' is not a valid integer value");
  // Index 1 in the list is /dev/ttyS1, which is stored as the name COM2.
  EXPECT_EQ(hub->Settings().PortName.Get(), "COM2");
  EXPECT_EQ(hub->Settings().Speed, 9600);
  EXPECT_EQ(hub->Settings().IpPort, 5005);
  EXPECT_EQ(hub->Settings().NextNumber, 1);
  EXPECT_TRUE(hub->Options().OldFPMode);
  EXPECT_EQ(hub->Options().Priority, pcHigh);
  EXPECT_EQ(hub->CodeTableIndex(), 1);
  EXPECT_EQ(hub->Monitor().lblLanguage().Text.find("Greek"), std::string::npos);
  EXPECT_FALSE(Ini().ValueExists("Options", "LanguageID"));

  // Opening again shows what was taken.
  THubSettingsDialog again = Open();
  EXPECT_EQ(again.Values().PortIndex, 1);
  EXPECT_EQ(again.Values().IpPort, "5005");
  EXPECT_TRUE(again.Values().OldFPMode);
}

TEST_F(HubSettingsDialogTest, OkMakesTableAndPriorityCurrentAtOnceAndSavesBothFiles) {
  const int greek = TableNamed("Greek");
  THubSettingsDialog dialog = Open();
  dialog.Values().PortIndex = 2;
  dialog.Values().Offset = "40";
  dialog.Values().Priority = pcIdle;  // lowering needs no privilege
  dialog.Values().CodeTable = greek;

  const TSettingsOkResult r = dialog.Ok();
  ASSERT_TRUE(r.Ok) << r.Message;
  EXPECT_EQ(hub->CodeTableIndex(), greek);
  EXPECT_EQ(hub->Options().LanguageID, 1032);
  EXPECT_EQ(hub->Options().Priority, pcIdle);
  EXPECT_EQ(hub->Options().Device, "/dev/ttyUSB0");
  EXPECT_EQ(hub->Monitor().lblLanguage().Text, "Code table: Greek");
  EXPECT_EQ(hub->Monitor().lblPriority().Text, "Priority\t\t: Idle");
  EXPECT_NE(test::ReadFile(LogFilePath()).find("Changing priority to: 64 ..."), std::string::npos);

  const IniFile ini = Ini();
  EXPECT_EQ(ini.ReadInteger("Options", "LanguageID", 0), 1032);
  EXPECT_EQ(ini.ReadString("Options", "Priority"), "IDLE");
  EXPECT_EQ(ini.ReadString("Options", "Device"), "/dev/ttyUSB0");
  ServerSettings stored;
  TCodeStru file(home / "tillhub.STG", stored);
  ASSERT_TRUE(file.Load());
  EXPECT_EQ(stored.NextNumber, 40);

  // The next start reads the INI back: the table stays the chosen one.
  hub.reset();
  // Same reactor and paths as SetUp, so the new hub starts from the INI that Ok wrote.
  hub = std::make_unique<THub>(reactor, HubPaths{home.path(), "tillhub"});
  EXPECT_EQ(hub->CodeTableIndex(), greek);
}

}  // namespace
}  // namespace till::hub
