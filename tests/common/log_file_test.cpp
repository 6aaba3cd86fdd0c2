/*
 * Tests the process-wide log. SetLogLocation chooses the folder and name, and OpenLog, WriteLog
 * and CloseLog report through small integer codes. The tests also cover the level mask, a mirror
 * callback that sees written text, rotation into a single ".LO0" backup, owner-only file mode,
 * refusal of paths that are no regular file, summaries of repeated lines, the layout of exception
 * entries, and line integrity under two threads. The settings are global, so each test depends on
 * TearDown putting them back.
 */
#include "common/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace till {
namespace {

// LogException is expected to write this class's name ("ECommProbe:") before the message, so the
// probe needs its own distinct type.
class ECommProbe : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LogFileTest : public ::testing::Test {
 protected:
  // These settings outlive a test because they are global. The repeat window is not among them, so
  // the test that sets it clears it itself.
  void TearDown() override {
    CloseLog();
    SetLogSizeLimit(kDefaultLogSizeLimit);
    SetLogLevelMask(0);
    SetLogMirror(nullptr);
  }
  test::TempDir dir;
};

TEST_F(LogFileTest, TimestampFormat) {
  // The day is padded with a space to two characters, the month and time fields get two digits,
  // and the year gets four: day 5 gives " 5" and year 999 gives "0999".
  EXPECT_EQ(LogTimestamp(5, 3, 2024, 14, 7, 9), " 5.03.2024 14:07:09");
  EXPECT_EQ(LogTimestamp(1, 1, 2025, 9, 5, 3), " 1.01.2025 09:05:03");
  EXPECT_EQ(LogTimestamp(31, 12, 999, 0, 0, 0), "31.12.0999 00:00:00");
}

TEST_F(LogFileTest, LineLayoutAndPrefixOfDottedName) {
  // The name "a.b" yields the file "a.b.log", but each line carries the prefix "a", the part
  // before the dot.
  SetLogLocation(dir.path(), "a.b");
  // A second OpenLog returns 2 instead of reopening. After the log is closed, CloseLog returns 1
  // and WriteLog returns 1 and writes nothing.
  ASSERT_EQ(OpenLog(), 0);
  EXPECT_EQ(OpenLog(), 2);
  EXPECT_EQ(LogFilePath(), dir / "a.b.log");
  EXPECT_EQ(WriteLog("abc"), 0);
  ASSERT_EQ(CloseLog(), 0);
  EXPECT_EQ(CloseLog(), 1);
  EXPECT_EQ(WriteLog("lost"), 1);

  const std::string text = test::ReadFile(dir / "a.b.log");
  // A line is the timestamp, a space, the prefix, ": ", the text and CRLF.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"([ 123]\d\.\d\d\.\d{4} \d\d:\d\d:\d\d a: abc\r\n)")))
      << text;
}

TEST_F(LogFileTest, LevelMask) {
  SetLogLocation(dir.path(), "t");
  ASSERT_EQ(OpenLog(), 0);
  // Under mask 0 a level-4 write returns 10 and leaves the file alone. Mask 6 has bits 2 and 4, so
  // the same level passes.
  EXPECT_EQ(WriteLog("masked", 4), 10);
  SetLogLevelMask(6);
  EXPECT_EQ(WriteLog("shares a bit", 4), 0);
  const std::string text = test::ReadFile(dir / "t.log");
  EXPECT_EQ(text.find("masked"), std::string::npos);
  EXPECT_NE(text.find("shares a bit"), std::string::npos);
}

TEST_F(LogFileTest, MirrorGetsEveryWrittenTextAlsoWithoutTheFile) {
  std::vector<std::string> mirrored;
  // The mirror gets the text written without a file (return 1) and the text written to the file
  // (return 0), but not the masked write (return 10).
  SetLogMirror([&](std::string_view text) { mirrored.emplace_back(text); });
  SetLogLocation(dir.path(), "t");
  EXPECT_EQ(WriteLog("before the file"), 1);  // the journal alone still gets it
  ASSERT_EQ(OpenLog(), 0);
  EXPECT_EQ(WriteLog("both"), 0);
  EXPECT_EQ(WriteLog("masked", 4), 10);
  EXPECT_EQ(mirrored, (std::vector<std::string>{"before the file", "both"}));
  const std::string text = test::ReadFile(dir / "t.log");
  EXPECT_EQ(text.find("before the file"), std::string::npos);
  EXPECT_NE(text.find("both"), std::string::npos);
}

TEST_F(LogFileTest, RotatesToOneBackupWhenTheLimitIsReached) {
  // An existing log at the limit moves to the backup (replacing an older one) before the next line.
  test::WriteFile(dir / "t.log", std::string(100, 'x'));
  test::WriteFile(dir / "t.LO0", "old backup");
  SetLogSizeLimit(100);
  SetLogLocation(dir.path(), "t");
  ASSERT_EQ(OpenLog(), 0);
  ASSERT_EQ(WriteLog("first"), 0);
  EXPECT_EQ(test::ReadFile(dir / "t.LO0"), std::string(100, 'x'));
  std::string current = test::ReadFile(dir / "t.log");
  EXPECT_NE(current.find(" t: first\r\n"), std::string::npos);

  // A line of "first" counts 19 + 4 + 5 + 2 = 30 bytes: three more lines reach 120 >= 100,
  // so the fifth line starts a new log.
  ASSERT_EQ(current.size(), 30u);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(WriteLog("first"), 0);
  EXPECT_EQ(test::ReadFile(dir / "t.log").size(), 120u);
  // The log is at 120 bytes, which is at least 100, so this write rotates. The new log holds only
  // this line, 19 + 4 + 4 + 2 = 29 bytes, and the backup now holds the 120 bytes.
  ASSERT_EQ(WriteLog("next"), 0);
  const std::string after = test::ReadFile(dir / "t.log");
  EXPECT_EQ(after.size(), 29u);
  EXPECT_NE(after.find(" t: next\r\n"), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir / "t.LO0").size(), 120u);
}

TEST_F(LogFileTest, UnwritableFolderLeavesTheProgramRunning) {
  if (geteuid() == 0) {
    // Root writes everywhere; a missing folder shows the same reaction.
    SetLogLocation(dir / "missing" / "deeper", "t");
  } else {
    // Mode 0500 takes away write permission, so OpenLog returns 4 and writes return 1 without
    // stopping the test.
    chmod(dir.path().c_str(), 0500);
    SetLogLocation(dir.path(), "t");
  }
  EXPECT_EQ(OpenLog(), 4);
  EXPECT_EQ(WriteLog("nothing"), 1);
  // Gives write permission back to the folder.
  chmod(dir.path().c_str(), 0700);
}

TEST_F(LogFileTest, LogIsCreatedForItsOwnerOnlyAndAnOlderOneIsTightened) {
  test::WriteFile(dir / "old.log", "older line\r\n");
  // The existing log starts at 0644. After OpenLog, both the newly created log and this older one
  // must be 0600.
  ASSERT_EQ(chmod((dir / "old.log").c_str(), 0644), 0);
  for (const char* name : {"new", "old"}) {
    SCOPED_TRACE(name);
    SetLogLocation(dir.path(), name);
    const mode_t old = umask(0);  // the mode must not depend on the caller's umask
    ASSERT_EQ(OpenLog(), 0);
    umask(old);
    ASSERT_EQ(WriteLog("line"), 0);
    struct stat st {};
    ASSERT_EQ(stat((dir / (std::string(name) + ".log")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    CloseLog();
  }
  // Opening the older log kept its content at the front instead of truncating it.
  EXPECT_EQ(test::ReadFile(dir / "old.log").substr(0, 12), "older line\r\n");
  // The backup is the log renamed, so it keeps the mode.
  SetLogSizeLimit(1);
  SetLogLocation(dir.path(), "new");
  ASSERT_EQ(OpenLog(), 0);
  ASSERT_EQ(WriteLog("rotates"), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir / "new.LO0").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, ALogPathThatIsNoRegularFileIsRefusedWithoutHanging) {
  // A FIFO and a directory take the log's name. Under POSIX, opening a FIFO for writing waits for
  // a reader, so OpenLog must refuse both with kLogNotRegularFile rather than block.
  ASSERT_EQ(mkfifo((dir / "fifo.log").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.log");
  for (const char* name : {"fifo", "folder"}) {
    SCOPED_TRACE(name);
    SetLogLocation(dir.path(), name);
    EXPECT_EQ(OpenLog(), kLogNotRegularFile);
    EXPECT_EQ(WriteLog("nothing"), 1);
  }
}

TEST_F(LogFileTest, RepeatedLinesAreSummarisedWhenAsked) {
  SetLogLocation(dir.path(), "t");
  ASSERT_EQ(OpenLog(), 0);
  // With a 60000 ms window, 500 equal lines become the first line plus "repeated 499 times", and
  // three "last words" become one line plus "repeated 2 times". That last summary shows up only
  // because CloseLog writes out the open run.
  SetLogRepeatWindow(60000);
  WriteLog("started");
  for (int i = 0; i < 500; ++i) WriteLog("Client from 10.0.0.7 reset its connection");
  WriteLog("stopped");
  for (int i = 0; i < 3; ++i) WriteLog("last words");
  CloseLog();
  SetLogRepeatWindow(0);
  const std::string text = test::ReadFile(dir / "t.log");
  const std::regex stamp(R"([ 123]\d\.\d\d\.\d{4} \d\d:\d\d:\d\d t: )");
  EXPECT_EQ(std::regex_replace(text, stamp, ""),
            "started\r\n"
            "Client from 10.0.0.7 reset its connection\r\n"
            "Client from 10.0.0.7 reset its connection ... repeated 499 times in the last minute\r\n"
            "stopped\r\n"
            "last words\r\n"
            "last words ... repeated 2 times in the last minute\r\n");
}

TEST_F(LogFileTest, ExceptionLayout) {
  SetLogLocation(dir.path(), "t");
  ASSERT_EQ(OpenLog(), 0);
  // The expected entry is "EXCEPTION in <where> - <type>:", then the message, then the extra text,
  // each ending in CRLF.
  ASSERT_EQ(LogException("TPolThread.Execute", ECommProbe("Port not open COM1!"), "extra"), 0);
  const std::string text = test::ReadFile(dir / "t.log");
  EXPECT_NE(
      text.find(" t: EXCEPTION in TPolThread.Execute - ECommProbe:\r\nPort not open COM1!\r\nextra\r\n"),
      std::string::npos)
      << text;
}

TEST_F(LogFileTest, LinesOfTwoThreadsNeverMix) {
  SetLogLocation(dir.path(), "t");
  ASSERT_EQ(OpenLog(), 0);
  // Each thread writes 2000 lines of 150 equal characters. Every line read back must hold a full
  // stamp and one letter only, and there must be 4000 lines, so lines are neither interleaved nor
  // lost.
  auto writer = [](char c) {
    for (int i = 0; i < 2000; ++i) WriteLog(std::string(150, c));
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  CloseLog();
  const std::string text = test::ReadFile(dir / "t.log");
  const std::regex line(R"([ 123]\d\.\d\d\.\d{4} \d\d:\d\d:\d\d t: (a{150}|b{150}))");
  std::size_t pos = 0, lines = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    ASSERT_TRUE(std::regex_match(text.substr(pos, end - pos), line)) << "line " << lines;
    pos = end + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 4000u);
}

}  // namespace
}  // namespace till
