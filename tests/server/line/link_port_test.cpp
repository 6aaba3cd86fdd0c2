/*
 * Runs a TSimpleComObject closed, on bad device paths and on a pseudo-terminal, checking the
 * ECommError texts, what Open and Close put on the line, the speed table, and how a lost peer is
 * reported through OnComError and the log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "common/log_file.h"
#include "common/ticks.h"
#include "link_fixture.h"
#include "server/line/comm_error.h"
#include "server/line/frames.h"

namespace till::test {
using namespace till::hub;
namespace {

// Returns the message of an ECommError thrown by f; other exceptions pass through to the test.
template <typename F>
std::string CommErrorText(F&& f) {
  try {
    f();
  } catch (const ECommError& e) {
    return e.what();
  }
  return "(no ECommError)";
}

// Each exchange names PortName when the port is closed; closing a closed link does not throw.
TEST(LinkPort, ExchangesOnAClosedLinkRaiseNotOpen) {
  TSimpleComObject link;
  link.PortName = "COM9";
  std::string block;
  EXPECT_EQ(CommErrorText([&] { link.TakeEcr(1, block, 255); }), "Port not open COM9!");
  EXPECT_EQ(CommErrorText([&] { link.FreeEcr(); }), "Port not open COM9!");
  EXPECT_EQ(CommErrorText([&] { link.SendBlock("x"); }), "Port not open COM9!");
  EXPECT_EQ(CommErrorText([&] { link.GetBlock(block, 255, 10); }), "Port not open COM9!");
  EXPECT_NO_THROW(link.Close(false));
}

// A failed open names the device path, a device that opens but cannot be configured names the
// port, and both leave the link closed.
TEST(LinkPort, OpenFailures) {
  TSimpleComObject link;
  link.PortName = "COM9";
  link.DevicePath = "/nonexistent/ttyX";
  EXPECT_EQ(CommErrorText([&] { link.Open(); }), "Unable to open port /nonexistent/ttyX!");
  EXPECT_FALSE(link.IsOpen());

  link.DevicePath = "/dev/null";  // opens, but is no tty
  EXPECT_EQ(CommErrorText([&] { link.Open(); }), "Unable to configure port COM9!");
  EXPECT_FALSE(link.IsOpen());
}

using LinkOpen = LinkOnPty;

TEST_F(LinkOpen, SecondOpenIsRefused) {
  EXPECT_EQ(CommErrorText([&] { link.Open(); }), "Port COM9 already taken!");
  EXPECT_TRUE(link.IsOpen());
}

// Close(true) sends nothing; Close(false) sends a free frame, here with the 4-byte preamble of
// 4800 baud, 11 bytes.
TEST_F(LinkOpen, CloseWithAndWithoutFreeFrame) {
  link.Close(true);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(line.ReadFor(100), "");

  link.Open();  // reopen on the same device
  link.Close(false);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(line.Read(11, 2000), FreeFrame(4));
}

// The free frame after each SetSpeed uses that row's count.
TEST_F(LinkOpen, EverySpeedOfTheTableWorks) {
  for (const auto& row : PreambleTable) {
    ASSERT_NO_THROW(link.SetSpeed(row.speed)) << row.speed;
    EXPECT_EQ(link.Speed, row.speed);
    EXPECT_EQ(link.BitTime, 100000000u / row.speed);
    EXPECT_EQ(link.SpeedIndex, PreambleIndex(row.speed));
    link.FreeEcr();
    const std::string expected = FreeFrame(row.count);
    EXPECT_EQ(line.Read(expected.size(), 2000), expected) << row.speed;
  }
}

// A speed without a row is kept but leaves SpeedIndex at -1, so frame building throws
// out_of_range.
TEST_F(LinkOpen, SpeedOutsideTheTableCannotSendFrames) {
  ASSERT_NO_THROW(link.SetSpeed(57600));
  EXPECT_EQ(link.SpeedIndex, -1);
  EXPECT_THROW(link.FreeEcr(), std::out_of_range);
  EXPECT_THROW(link.SendBlock("x"), std::out_of_range);
  // Closing still closes the port, and reports the refused free frame.
  EXPECT_THROW(link.Close(false), std::out_of_range);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_THROW(link.SetSpeed(0), std::invalid_argument);
}

class PortLost : public LinkOnPty {
 protected:
  // The directory name joins process id and tick, so runs do not share a log.
  void SetUp() override {
    LinkOnPty::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("till_link_" + std::to_string(::getpid()) + "_" + std::to_string(TickMs()));
    std::filesystem::create_directories(dir_);
    SetLogLocation(dir_, "linktest");
    ASSERT_EQ(OpenLog(), 0);
  }
  void TearDown() override {
    CloseLog();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string LogText() {
    CloseLog();
    std::ifstream in(LogFilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::filesystem::path dir_;
};

TEST_F(PortLost, HangUpRaisesComErrorWithoutSpinning) {
  std::atomic<int> errors{0};
  link.OnComError = [&] { ++errors; };
  // This write sets the tick GetBlock's 300 ms wait starts from; the noise pair is drained before
  // the master closes, so the reads then fail.
  ASSERT_TRUE(link.WriteFileCs(Bytes({0xFE, 0xFE})));  // GetBlock counts from the last write
  line.Read(2, 2000);
  line.CloseMaster();
  std::string block;
  EXPECT_EQ(link.GetBlock(block, 255, 300), lrTimeOut);
  // One report per failing read of at most 10 ms each: about 30, never thousands.
  EXPECT_GE(errors.load(), 1);
  EXPECT_LE(errors.load(), 45);
  EXPECT_NE(LogText().find("Read error 5! GetBlock"), std::string::npos);
}

// OnComError may close the link; TakeEcr then returns lrTimeOut well within a second, calls the
// handler once and leaves the block empty.
TEST_F(PortLost, OwnerMayCloseTheLinkFromTheReport) {
  int errors = 0;
  link.OnComError = [&] {
    ++errors;
    link.Close(true);
  };
  line.CloseMaster();
  std::string block = "stale";
  const int64_t start = TickMs();
  EXPECT_EQ(link.TakeEcr(4, block, 255), lrTimeOut);
  EXPECT_LT(TickMs() - start, 1000);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(block, "");
}

}  // namespace
}  // namespace till::test
