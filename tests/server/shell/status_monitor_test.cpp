/*
 * Tests TStatusMonitor, which turns the shared TRequestState and ServerSettings into the labels
 * and ECR grid of the status page. The Show* calls set label text and the Alert flag. Refresh
 * rebuilds the grid from ECRs that have a SET held by a client, ages each served ECR's mode timer
 * in the settings, and sets the indicator. Show and Hide start and stop the refresh timer. The
 * grid opens with a header row, and in the cases shown an empty row stands in when no ECR is
 * served.
 */
#include <gtest/gtest.h>

#include <string>

#include "server/shell/status_monitor.h"

namespace till::hub {
namespace {

class StatusMonitorTest : public ::testing::Test {
 protected:
  TRequestState state;
  ServerSettings settings;
  // The monitor reads state and ages settings, the members declared above it; members are built in
  // order, so both exist before the monitor is made.
  TStatusMonitor monitor{state, settings, "Tillhub v1.0.37"};
};

TEST_F(StatusMonitorTest, LinesOnStartPortLossAndStop) {
  // The arguments are the port, speed, IP port, old FP flag and code table. The true flag shows as
  // "Old FP" in lblInfo, and the false flag in the later start clears it.
  monitor.ShowStarted("COM2", 9600, 4999, true, "Greek");
  monitor.ShowPriority(pcIdle);
  EXPECT_EQ(monitor.lblSerialPort().Text, "Serial port\t: COM2");
  EXPECT_FALSE(monitor.lblSerialPort().Alert);
  EXPECT_EQ(monitor.lblSpeed().Text, "Speed\t\t: 9600");
  EXPECT_EQ(monitor.lblIPPort().Text, "IP Port\t\t: 4999");
  EXPECT_EQ(monitor.lblLanguage().Text, "Code table\t: Greek");
  EXPECT_EQ(monitor.lblPriority().Text, "Priority\t\t: Idle");
  EXPECT_EQ(monitor.lblInfo().Text, "Old FP");

  // Losing the port keeps its text and only raises Alert; reconnecting lowers it again.
  monitor.ShowPortLost("COM2");
  EXPECT_EQ(monitor.lblSerialPort().Text, "Serial port\t: COM2");
  EXPECT_TRUE(monitor.lblSerialPort().Alert);
  monitor.ShowReconnected("COM2");
  EXPECT_FALSE(monitor.lblSerialPort().Alert);

  // A served ECR is listed until the stop empties the list.
  state.Ecrs[4].Sets[5].ClientId = 9;
  monitor.Refresh();
  ASSERT_EQ(monitor.sgECRs().size(), 2u);
  EXPECT_EQ(monitor.sgECRs()[1][0], "4");

  // Stopping blanks the speed and port, keeps the code table, and leaves the grid as the header
  // plus one empty row.
  monitor.ShowStopped("Bulgarian");
  EXPECT_EQ(monitor.lblSerialPort().Text, "Server STOPPED");
  EXPECT_EQ(monitor.lblSpeed().Text, "");
  EXPECT_EQ(monitor.lblIPPort().Text, "");
  EXPECT_EQ(monitor.lblLanguage().Text, "Code table\t: Bulgarian");
  const auto grid = monitor.sgECRs();
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[1], TStatusRow{});

  monitor.ShowStarted("COM1", 4800, 5000, false, "Greek");
  EXPECT_EQ(monitor.lblInfo().Text, "");
}

TEST_F(StatusMonitorTest, NoEcrInUseShowsHeaderAndOneEmptyRowAndRed) {
  monitor.Refresh();
  const auto grid = monitor.sgECRs();
  ASSERT_EQ(grid.size(), 2u);
  EXPECT_EQ(grid[0], (TStatusRow{"Log No", "Ser No", "Mode", "SET:ID"}));
  EXPECT_EQ(grid[1], TStatusRow{});
  // Red here, with no ECR served and PollingActive left false.
  EXPECT_FALSE(monitor.IndicatorGreen());
}

TEST_F(StatusMonitorTest, GridRowsSerialsSetListsAndCut) {
  state.PollingActive = true;
  state.Ecrs[3].Sets[1].ClientId = 3;
  state.Ecrs[3].Sets[13].ClientId = 7;
  // The serial is padded to six digits (4711 shows as "004711"), and EcrMode 3 shows as "Prn".
  settings.Ecr(3).SerialNo = 4711;
  settings.Ecr(3).EcrMode = 3;
  settings.Ecr(3).ModeTimer = 5;
  // Every SET held by a client with a five-digit id: 14 entries of up to 9 characters.
  for (int s = 1; s <= kSetCount; ++s) state.Ecrs[99].Sets[s].ClientId = 65535;
  settings.Ecr(99).SerialNo = 123456789;  // wider than six digits: shown whole
  // Not served: never listed.
  settings.Ecr(50).SerialNo = 1;

  monitor.Refresh();
  EXPECT_TRUE(monitor.IndicatorGreen());
  const auto grid = monitor.sgECRs();
  ASSERT_EQ(grid.size(), 3u);
  // SETs are listed in ascending order as "set:client;": SET 1 with client 3 and SET 13 with
  // client 7 give "1:3;13:7;".
  EXPECT_EQ(grid[1], (TStatusRow{"3", "004711", "Prn", "1:3;13:7;"}));
  EXPECT_EQ(grid[2][0], "99");
  EXPECT_EQ(grid[2][1], "123456789");
  std::string all;
  for (int s = 1; s <= kSetCount; ++s) all += std::to_string(s) + ":65535;";
  // The 14 entries come to 9·8 + 5·9 = 117 characters, so the cell keeps only the first
  // kSetIdsWidth of them.
  ASSERT_GT(all.size(), kSetIdsWidth);
  EXPECT_EQ(grid[2][3], all.substr(0, kSetIdsWidth));

  const std::string text = monitor.RenderText();
  // The text form writes each grid row with tab-separated cells and a newline at the end.
  EXPECT_NE(text.find("3\t004711\tPrn\t1:3;13:7;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ECRs in use\t: yes"), std::string::npos) << text;
}

TEST_F(StatusMonitorTest, ModeAgesOncePerRefreshOnlyForServedEcrs) {
  state.Ecrs[7].Sets[2].ClientId = 1;
  settings.Ecr(7).EcrMode = 2;
  settings.Ecr(7).ModeTimer = 2;
  settings.Ecr(8).EcrMode = 1;  // not served: left alone
  settings.Ecr(8).ModeTimer = 0;

  // A timer of 2 keeps mode 2 (OnLine) for two refreshes; on the third, the mode drops to 0 and
  // shows as Off.
  const char* expected[] = {"OnLine", "OnLine", "Off", "Off"};
  for (const char* mode : expected) {
    monitor.Refresh();
    EXPECT_EQ(monitor.sgECRs()[1][2], mode);
  }
  EXPECT_EQ(settings.Ecr(7).ModeTimer, 0);
  EXPECT_EQ(settings.Ecr(7).EcrMode, 0);
  EXPECT_EQ(settings.Ecr(8).EcrMode, 1);

  // A new report sets the mode again; the next refresh shows it.
  settings.Ecr(7).EcrMode = 1;
  settings.Ecr(7).ModeTimer = 1;
  monitor.Refresh();
  EXPECT_EQ(monitor.sgECRs()[1][2], "InLine");
}

TEST_F(StatusMonitorTest, ShowSelectsStatusPageRefreshesAndRunsTimer) {
  state.Ecrs[1].Sets[3].ClientId = 2;
  EXPECT_FALSE(monitor.TimerActive());
  // Show switches to the status page and refreshes at once, so the grid already holds ECR 1
  // without a Refresh call.
  monitor.Show();
  EXPECT_EQ(monitor.ActivePage(), TStatusMonitor::pgStatus);
  EXPECT_TRUE(monitor.TimerActive());
  ASSERT_EQ(monitor.sgECRs().size(), 2u);
  EXPECT_EQ(monitor.sgECRs()[1][3], "3:2;");
  monitor.Hide();
  EXPECT_FALSE(monitor.TimerActive());
  EXPECT_EQ(monitor.SupportProductName(), "Tillhub v1.0.37");
}

}  // namespace
}  // namespace till::hub
