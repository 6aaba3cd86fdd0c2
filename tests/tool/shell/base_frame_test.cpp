/*
 * Tests the base page class through TablePage, which reports a chosen table number and registers
 * two actions. The test host serves queued save-dialog names, with std::nullopt standing for
 * Cancel, and records every message shown. A run of AskCommandFileName calls against one queue can
 * then cover accept, refuse and cancel in turn. Other tests cover the two-line request files,
 * reading table numbers from lines, checking response files against the page's table, and hints.
 */
#include "tool/shell/base_frame.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_frame_host.h"

namespace till::prog {
namespace {

// GetTableNumber is overridden to return the number given to the constructor. CheckFile reads a
// file's lines and hands them to CheckResponseTable.
class TablePage : public TfrmBaseFrame {
 public:
  TablePage(IFrameHost& host, int table) : TfrmBaseFrame(host), table_(table) {
    AddAction({"read", "Read", "", "ECRCommands", fpEcrMenu, [] {}});
    AddAction({"write", "Write", "Write all rows", "ECRCommands", fpEcrMenu, [] {}});
  }
  int GetTableNumber() const override { return table_; }
  void CheckFile(const std::string& path) { CheckResponseTable(ReadFileLines(path)); }

 private:
  int table_;
};

// The limit applies to the file name with its extension: 25 characters are accepted and 26 are
// refused with a message. A refused name leaves the earlier CommandFileName in place.
TEST(BaseFrame, CommandFileNameTakesNamesUpTo25Characters) {
  test::TestFrameHost host;
  TablePage page(host, 2);
  const std::string name25 = "ABCDEFGHIJKLMNOPQRSTU.txt";  // 25 with the extension
  ASSERT_EQ(name25.size(), 25u);
  host.saveNames = {"/tmp/x/" + name25, "/tmp/x/" + name25.substr(0, 21) + "V.txt", std::nullopt};
  EXPECT_TRUE(page.AskCommandFileName());
  EXPECT_EQ(page.CommandFileName, "/tmp/x/" + name25);
  EXPECT_FALSE(page.AskCommandFileName());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "The file name is too long!");
  EXPECT_EQ(page.CommandFileName, "/tmp/x/" + name25);
  EXPECT_FALSE(page.AskCommandFileName());  // Cancel
  EXPECT_EQ(host.saveRequests.front().Filter, "Text file|*.txt");
}

// The name is counted in characters: 25 Cyrillic characters take 44 bytes in UTF-8 and are still
// accepted.
TEST(BaseFrame, CommandFileNameLimitCountsCharactersNotBytes) {
  test::TestFrameHost host;
  TablePage page(host, 2);
  const std::string cyrillic = "ОПЕРАТОРИ_НОВИ_СПИСЪК.txt";  // 25 characters, 44 bytes
  const std::string long26 = "ОПЕРАТОРИ_НОВИ_СПИСЪК1.txt";   // 26 characters
  host.saveNames = {"/tmp/x/" + cyrillic, "/tmp/x/" + long26};
  EXPECT_TRUE(page.AskCommandFileName());
  EXPECT_EQ(page.CommandFileName, "/tmp/x/" + cyrillic);
  EXPECT_FALSE(page.AskCommandFileName());
  EXPECT_EQ(host.messages, std::vector<std::string>{"The file name is too long!"});
}

// MakeReadFile writes the code line and then "R<table>;0;". MakeReportFile writes ".RRI" and
// "T0;0;". A plain TfrmBaseFrame, with no table of its own, throws.
TEST(BaseFrame, ReadAndReportFilesHoldTwoLines) {
  test::TempDir dir;
  test::TestFrameHost host;
  TablePage page(host, 16);
  page.MakeReadFile((dir / "r.txt").string(), ".RDP");
  EXPECT_EQ(test::ReadFile(dir / "r.txt"), ".RDP\r\nR16;0;\r\n");
  TablePage zero(host, 0);
  zero.MakeReportFile((dir / "t.txt").string());
  EXPECT_EQ(test::ReadFile(dir / "t.txt"), ".RRI\r\nT0;0;\r\n");
  TfrmBaseFrame base(host);
  EXPECT_THROW(base.MakeReadFile((dir / "b.txt").string(), ".RI"), std::runtime_error);
}

TEST(BaseFrame, LineTableNumberReadsTheDigitsBeforeTheFirstSemicolon) {
  EXPECT_EQ(TfrmBaseFrame::LineTableNumber("R0;1;abc"), 0);
  EXPECT_EQ(TfrmBaseFrame::LineTableNumber("W16;3;x;y"), 16);
  // Digits before the first ';' are collected and other characters skipped, so " E1x2;" reads as
  // 12. A line with no ';' or with no digit throws.
  EXPECT_EQ(TfrmBaseFrame::LineTableNumber(" E1x2;"), 12);
  EXPECT_THROW(TfrmBaseFrame::LineTableNumber("R16"), std::runtime_error);
  EXPECT_THROW(TfrmBaseFrame::LineTableNumber("R;1;"), std::runtime_error);
}

TEST(BaseFrame, ResponseFileMustBeForThePagesTable) {
  test::TempDir dir;
  test::TestFrameHost host;
  {
    std::ofstream(dir / "a.RI") << "R0;1;x\r\nR0;2;y\r\n";
    std::ofstream(dir / "empty.RI") << "";
  }
  TablePage table0(host, 0), table2(host, 2);
  EXPECT_NO_THROW(table0.CheckFile((dir / "a.RI").string()));
  try {
    table2.CheckFile((dir / "a.RI").string());
    FAIL() << "a file for table 0 loaded on table 2";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "This file is not for this table!");
  }
  // An empty response file is refused as well.
  EXPECT_THROW(table0.CheckFile((dir / "empty.RI").string()), std::runtime_error);
}

TEST(BaseFrame, ActionWithoutHintShowsItsCaption) {
  test::TestFrameHost host;
  TablePage page(host, 1);
  EXPECT_EQ(page.FindAction("read")->ShownHint(), "Read");
  EXPECT_EQ(page.FindAction("write")->ShownHint(), "Write all rows");
  // An unknown action name gives nullptr. The base class's caption is "<no name>".
  EXPECT_EQ(page.FindAction("none"), nullptr);
  EXPECT_EQ(TfrmBaseFrame::PageCaption(), "<no name>");
}

}  // namespace
}  // namespace till::prog
