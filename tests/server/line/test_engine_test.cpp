/*
 * These tests run TTestEngine against an EcrSimulator on a pseudo-terminal, with a
 * TSimpleComObject aimed at the simulator's line and using the short block check. Each test starts
 * the engine for a number of takes or until Stop, waits for it, and then compares the engine's
 * counters and error text with the simulator's trace of takes, free frames and queued answers. The
 * engine is expected to close the link it opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "server/line/short_block_check.h"
#include "server/line/simple_com_object.h"
#include "server/line/test_engine.h"
#include "sim/ecr_simulator.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

// Passing tests end long before this limit; only a failing one waits for all of it.
constexpr auto kTestWait = std::chrono::seconds(60);  // only a failing test waits this long

class LineTestOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pty is opened and the simulator started first, so LinePath is valid when the link is
    // given it.
    sim.OpenPty();
    sim.Start();
    // The port is opened through DevicePath; the open-failure message below names that path, not
    // PortName.
    link.PortName = "COM9";
    link.DevicePath = sim.LinePath();
    link.OnCheckBlock = ShortBlockCheck();
  }

  void TearDown() override { sim.Stop(); }

  // Runs the test for the given number of take frames and waits for it to end.
  TTestCounters Run(TTestEngine& engine, uint32_t takes) {
    engine.Start(takes);
    EXPECT_TRUE(engine.WaitFor(kTestWait));
    engine.Stop();
    EXPECT_EQ(engine.Error(), "");
    EXPECT_FALSE(link.IsOpen()) << "the test closes the link it opened";
    return engine.Counters();
  }

  EcrSimulator sim;
  TSimpleComObject link;
};

// The arguments follow the counter order: sent, received, CRC errors, byte time-outs, time-outs.
void ExpectCounters(const TTestCounters& c, uint32_t sent, uint32_t received, uint32_t crc,
                    uint32_t byteTimeOuts, uint32_t timeOuts) {
  EXPECT_EQ(c.SentBlocks, sent);
  EXPECT_EQ(c.ReceivedBlocks, received);
  EXPECT_EQ(c.CrcErrors, crc);
  EXPECT_EQ(c.ByteTimeOuts, byteTimeOuts);
  EXPECT_EQ(c.TimeOuts, timeOuts);
}

TEST_F(LineTestOnSimulator, AbsentEcrRaisesOnlyTimeoutsAndSentBlocks) {
  sim.AddEcr(2, 1002);  // another ECR on the line does not answer for it
  TTestEngine engine(9, &link);
  // Five takes of an absent ECR give five sent blocks and five time-outs, and the trace shows ECR
  // 2 was never taken.
  ExpectCounters(Run(engine, 5), 5, 0, 0, 0, 5);
  EXPECT_TRUE(sim.WaitUntil([&] { return sim.Trace().takes[9] == 5; }, kTestWait));
  EXPECT_EQ(sim.Trace().takes[2], 0u);
}

TEST_F(LineTestOnSimulator, PresentEcrCountsEachOutcome) {
  sim.AddEcr(3, 1003);
  sim.LfThenSilentNextTakes(3, 1);
  sim.BadCrcNextTakeBlocks(3, 2);
  TTestEngine engine(3, &link);
  // Of ten takes, one LF-then-silence gives a byte time-out and two bad CRCs give CRC errors,
  // leaving 7 received: 7 + 2 + 1 = 10.
  ExpectCounters(Run(engine, 10), 10, 7, 2, 1, 0);
  // Every take is followed by a free frame.
  EXPECT_TRUE(
      sim.WaitUntil([&] { return sim.Trace().takes[3] == 10 && sim.Trace().freeFrames >= 10; }, kTestWait));
}

TEST_F(LineTestOnSimulator, OnLineAnswerCountsAsReceivedButStaysOnTheEcr) {
  sim.AddEcr(4, 1004);
  sim.QueueOnLine(4, "1004;0;1;2;3;A;");
  TTestEngine engine(4, &link);
  ExpectCounters(Run(engine, 3), 3, 3, 0, 0, 0);
  // The queued on-line answer counts as received but is still queued on the ECR after three takes.
  EXPECT_EQ(sim.OnLineQueued(4), 1u);
}

TEST_F(LineTestOnSimulator, StopEndsAnEndlessTestWithConsistentCounters) {
  sim.AddEcr(1, 1001);
  TTestEngine engine(1, &link);
  // Without a count the test runs until Stop; once stopped, received still equals sent, so no
  // exchange is counted halfway.
  engine.Start();
  ASSERT_TRUE(sim.WaitUntil([&] { return engine.Counters().SentBlocks >= 3; }, kTestWait));
  engine.Stop();
  EXPECT_FALSE(engine.Running());
  const TTestCounters c = engine.Counters();
  EXPECT_GE(c.SentBlocks, 3u);
  EXPECT_EQ(c.ReceivedBlocks, c.SentBlocks);
  EXPECT_FALSE(link.IsOpen());
}

TEST_F(LineTestOnSimulator, ErrorsEndTheThreadWithoutCounting) {
  // A missing link or a port that cannot be opened ends the thread with only an error text, and
  // every counter stays zero.
  TTestEngine noLink(1, nullptr);
  noLink.Start(3);
  ASSERT_TRUE(noLink.WaitFor(kTestWait));
  EXPECT_EQ(noLink.Error(), "Communication object not assigned");
  ExpectCounters(noLink.Counters(), 0, 0, 0, 0, 0);

  link.DevicePath = "/nonexistent/tty";
  TTestEngine noPort(1, &link);
  noPort.Start(3);
  ASSERT_TRUE(noPort.WaitFor(kTestWait));
  EXPECT_EQ(noPort.Error(), "Unable to open port /nonexistent/tty!");
  ExpectCounters(noPort.Counters(), 0, 0, 0, 0, 0);
}

}  // namespace
}  // namespace till::test
