/*
 * Tests the dialog's logic without a hub: TSettingsDialogLogic edits a ServerSettings and
 * HubOptions pair in place and reports priority changes, code table changes, the table caption and
 * the save through hooks that record each call. Tests Load a port list, change Values, call Ok and
 * check the returned message, the edited fields, the recorded hook calls, the log and the INI
 * filled by the save hook. A last test covers listing serial ports from a fake /dev folder and the
 * check that a path opens as a terminal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/code_tables.h"
#include "common/ini_file.h"
#include "common/log_file.h"
#include "server/dialogs/settings_dialog_logic.h"
#include "server/shell/serial_port_list.h"
#include "server/shell/status_monitor.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLocation(logDir.path(), "tillhub");
    OpenLog();
  }
  void TearDown() override { CloseLog(); }

  // The four hooks handle, in order, a priority change, a code table change, the caption line and
  // the save. The priority hook also updates the monitor so its label can be checked, and the save
  // hook writes the options into the in-memory INI and counts the call.
  TSettingsHooks Hooks() {
    return {
        [this](PriorityClass cls) {
          priorities.push_back(cls);
          monitor.ShowPriority(cls);
        },
        [this](int table) { tables.push_back(table); },
        [this](const std::string& line) { monitor.SetCodeTableLine(line); },
        [this] {
          ++saves;
          WriteHubIni(ini, options);
        },
    };
  }
  std::string LogText() const { return test::ReadFile(LogFilePath()); }

  test::TempDir logDir;
  ServerSettings settings;
  HubOptions options;
  // The monitor, INI, recorders and dialog are declared after the fields they use, so each is
  // built only once the members it refers to exist.
  TRequestState state;
  TStatusMonitor monitor{state, settings, "Tillhub v1.0.0"};
  IniFile ini;
  std::vector<PriorityClass> priorities;
  std::vector<int> tables;
  int saves = 0;
  // The 1 is the current code table, which Load shows as the selection and caption.
  TSettingsDialogLogic dialog{settings, options, 1, Hooks()};
  // The by-id path sits first, so indexes of the tty devices start at 1.
  const std::vector<std::string> ports = {"/dev/serial/by-id/usb-FTDI_A1-if00-port0", "/dev/ttyS0",
                                          "/dev/ttyS1", "/dev/ttyUSB0"};
};

TEST_F(SettingsDialogTest, OpeningShowsCurrentValues) {
  settings.PortName.Set("COM2");
  settings.Speed = 19200;
  settings.IpPort = 5001;
  settings.NextNumber = 77;
  options.OldFPMode = true;
  options.Priority = pcNormal;
  dialog.Load(ports);
  // COM2 is /dev/ttyS1, which sits at index 2 in this list.
  EXPECT_EQ(dialog.Values.PortIndex, 2);  // COM2 opens /dev/ttyS1
  EXPECT_EQ(dialog.SpeedItems()[static_cast<std::size_t>(dialog.Values.SpeedIndex)], "19200");
  EXPECT_EQ(dialog.Values.IpPort, "5001");
  EXPECT_EQ(dialog.Values.Offset, "77");
  EXPECT_TRUE(dialog.Values.OldFPMode);
  EXPECT_EQ(dialog.Values.Priority, pcNormal);
  EXPECT_EQ(dialog.Values.CodeTable, 1);
  EXPECT_EQ(dialog.CurrentCodeTableCaption(), "Current code table: " + CodeTableName(1));
  // One item per code table; there are 16.
  EXPECT_EQ(dialog.CodeTableItems().size(), 16u);

  options.Device = "/dev/ttyUSB0";  // the INI device wins over the name
  dialog.Load(ports);
  EXPECT_EQ(dialog.Values.PortIndex, 3);

  options.Device.clear();
  // COM9 would open /dev/ttyS8, which is not in the list, so the index is -1.
  settings.PortName.Set("COM9");  // not in the list: no selection
  dialog.Load(ports);
  EXPECT_EQ(dialog.Values.PortIndex, -1);
}

TEST_F(SettingsDialogTest, IdleAndGreekTakeEffectAndAreWritten) {
  dialog.Load(ports);
  dialog.Values.Priority = pcIdle;
  const auto names = dialog.CodeTableItems();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "Greek") dialog.Values.CodeTable = static_cast<int>(i) + 1;
  }
  ASSERT_NE(dialog.Values.CodeTable, 1);

  const TSettingsOkResult r = dialog.Ok();
  EXPECT_TRUE(r.Ok) << r.Message;
  // Only a changed priority writes this line to the log.
  EXPECT_NE(LogText().find("Changing priority to: 64 ..."), std::string::npos) << LogText();
  EXPECT_EQ(priorities, std::vector<PriorityClass>{pcIdle});
  EXPECT_EQ(monitor.lblPriority().Text, "Priority\t\t: Idle");
  EXPECT_EQ(tables, std::vector<int>{dialog.Values.CodeTable});
  EXPECT_EQ(monitor.lblLanguage().Text, "Code table: Greek");
  EXPECT_EQ(options.LanguageID, 1032);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ini.ReadInteger("Options", "LanguageID", 0), 1032);
  EXPECT_EQ(ini.ReadString("Options", "Priority"), "IDLE");

  // Unchanged priority and table: no log line, no calls, still saved.
  const std::string before = LogText();
  // The same values again: Ok still succeeds and saves, but neither hook is called and nothing is
  // logged.
  EXPECT_TRUE(dialog.Ok().Ok);
  EXPECT_EQ(LogText(), before);
  EXPECT_EQ(priorities.size(), 1u);
  EXPECT_EQ(tables.size(), 1u);
  EXPECT_EQ(saves, 2);
}

// The checks run in order and store what they check: port, speed, IP port and FP mode are taken
// before the offset fails, so priority, table and save are never reached.
TEST_F(SettingsDialogTest, BadOffsetStopsAfterPortSpeedAndIpPort) {
  dialog.Load(ports);
  dialog.Values.OldFPMode = true;
  dialog.Values.PortIndex = 2;
  dialog.Values.SpeedIndex = 7;
  dialog.Values.IpPort = "6000";
  dialog.Values.Offset = "abc";
  dialog.Values.Priority = pcIdle;
  dialog.Values.CodeTable = 5;

  const TSettingsOkResult r = dialog.Ok();
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Message, "'abc' is not a valid integer value");
  EXPECT_TRUE(options.OldFPMode);
  EXPECT_EQ(settings.PortName.Get(), "COM2");
  // SpeedIndex 7 is the speed item 38400.
  EXPECT_EQ(settings.Speed, 38400);
  EXPECT_EQ(settings.IpPort, 6000);
  EXPECT_EQ(settings.NextNumber, 1);
  EXPECT_EQ(options.Priority, pcHigh);
  EXPECT_TRUE(priorities.empty());
  EXPECT_TRUE(tables.empty());
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(LogText().find("Changing priority"), std::string::npos);
}

// Each case reloads, then sets port, speed, IP port and offset. The order of the messages shows
// the order of the checks, and 4294967296 is too large for a 32-bit offset. The last case passes:
// a leading plus is accepted and a negative offset is allowed.
TEST_F(SettingsDialogTest, EachCheckStopsWithItsMessage) {
  struct Case {
    std::vector<std::string> ports;
    int port, speed;
    const char* ipPort;
    const char* offset;
    const char* message;  // empty: OK
  } cases[] = {
      {{"/dev/ttyS0"}, -1, 0, "1", "1", "No serial port selected!"},
      {{"/dev/ttyS0"}, 0, -1, "1", "1", "No speed selected!"},
      {{"/dev/ttyS0"}, 0, 0, "12a", "1", "'12a' is not a valid integer value"},
      {{"/dev/ttyS0"}, 0, 0, "", "1", "'' is not a valid integer value"},
      {{"/dev/ttyS0"}, 0, 0, "70000", "1", "IP Port must be between 1 and 65535!"},
      {{"/dev/ttyS0"}, 0, 0, "0", "1", "IP Port must be between 1 and 65535!"},
      {{"/dev/ttyS0"}, 0, 0, "1", "4294967296", "'4294967296' is not a valid integer value"},
      {{"COM123456"}, 0, 0, "1", "1", "Port name COM123456 is longer than 6 characters!"},
      {{"/dev/ttyS0"}, 0, 0, "+80", "-5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dialog.Load(c.ports);
    dialog.Values.PortIndex = c.port;
    dialog.Values.SpeedIndex = c.speed;
    dialog.Values.IpPort = c.ipPort;
    dialog.Values.Offset = c.offset;
    const TSettingsOkResult r = dialog.Ok();
    EXPECT_EQ(r.Ok, std::string(c.message).empty());
    EXPECT_EQ(r.Message, c.message);
  }
  // Only the passing case stored values, so these come from "+80" and "-5".
  EXPECT_EQ(settings.IpPort, 80);
  EXPECT_EQ(settings.NextNumber, -5);
}

// /dev/ttySn becomes COMn+1 and clears the device. A name of six characters or fewer after /dev/
// is stored as it is, as is COM123. Longer names such as ttyUSB0 become the device and leave the
// previous port name, COM11, in place.
TEST_F(SettingsDialogTest, PortChoiceBecomesNameOrDevice) {
  struct Case {
    const char* item;
    const char* portName;  // stored name afterwards
    const char* device;    // INI device afterwards
  } cases[] = {
      {"/dev/ttyS1", "COM2", ""},
      {"/dev/ttyS10", "COM11", ""},
      {"/dev/ttyUSB0", "COM11", "/dev/ttyUSB0"},  // seven characters: kept as the device
      {"/dev/serial/by-id/usb-FTDI_A1-if00-port0", "COM11", "/dev/serial/by-id/usb-FTDI_A1-if00-port0"},
      {"/dev/rfc0", "rfc0", ""},
      {"COM123", "COM123", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    dialog.Load({c.item});
    dialog.Values.PortIndex = 0;
    ASSERT_TRUE(dialog.Ok().Ok);
    EXPECT_EQ(settings.PortName.Get(), c.portName);
    EXPECT_EQ(options.Device, c.device);
  }
}

// Entries in serial/by-id come first, sorted by name, then tty names made of a prefix and a
// number, sorted by prefix and then by number, so ttyS2 comes before ttyS10. ttyS1x, ttyS, tty0
// and console do not fit, and ttyUSB9 fails the opens test.
TEST(SerialPortList, ByIdFirstThenNumberOrderAndOnlyThoseThatOpen) {
  test::TempDir dev;
  std::filesystem::create_directories(dev / "serial/by-id");
  for (const char* name :
       {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "ttyS1x", "tty0", "ttyS", "console", "ttyUSB9"}) {
    test::WriteFile(dev / name, "");
  }
  test::WriteFile(dev / "serial/by-id/usb-B", "");
  test::WriteFile(dev / "serial/by-id/usb-A", "");
  const auto opens = [&](const std::string& path) { return path != (dev / "ttyUSB9").string(); };
  const std::vector<std::string> expected = {
      (dev / "serial/by-id/usb-A").string(),
      (dev / "serial/by-id/usb-B").string(),
      (dev / "ttyACM1").string(),
      (dev / "ttyS2").string(),
      (dev / "ttyS10").string(),
      (dev / "ttyUSB0").string(),
  };
  EXPECT_EQ(ListSerialPorts(dev.path(), opens), expected);

  // A plain file is no terminal, and a missing folder lists nothing.
  EXPECT_FALSE(PortOpens((dev / "ttyS2").string()));
  EXPECT_TRUE(ListSerialPorts(dev / "none", opens).empty());
}

}  // namespace
}  // namespace till::hub
