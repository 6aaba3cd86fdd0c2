#include "sim/ecr_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "server/line/frames.h"
#include "sim/sim_fixture.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

TEST_F(SimLine, TakeIsAnsweredWithAShortPollBlock) {
  const ReadBlockResult r = Take(5);
  ASSERT_TRUE(r.complete);
  EXPECT_TRUE(r.good);
  EXPECT_EQ(r.text, "1005;");
  EXPECT_EQ(r.raw, EcrBlock("1005;"));  // an ECR's block has no preamble

  // A long serial number still gives an InLine block of at most 7 characters.
  sim.AddEcr(7, 12345678);
  const ReadBlockResult longSerial = Take(7);
  EXPECT_TRUE(longSerial.good);
  EXPECT_LE(longSerial.text.size(), 7u);
  EXPECT_EQ(longSerial.text, "123456;");
}

TEST_F(SimLine, TakeForAnEcrNotPlayedGetsNoAnswer) {
  // Had ECR 7 answered, its bytes would come before ECR 5's block.
  slave.Write(TakeFrame(7) + TakeFrame(5));
  const ReadBlockResult r = slave.ReadBlock(kWaitMs);
  EXPECT_EQ(r.raw, EcrBlock("1005;"));
  ASSERT_TRUE(WaitFor([&] { return sim.Trace().takes[5] == 1; }));
  EXPECT_EQ(sim.Trace().takes[7], 1u);
}

TEST_F(SimLine, CommandIsAckedHandledAnsweredAndRepeatedOnNak) {
  EXPECT_EQ(SendCommand("R2;1;"), Byte(kACK));
  const ReadBlockResult answer = slave.ReadBlock(kWaitMs);
  EXPECT_TRUE(answer.good);
  EXPECT_EQ(answer.raw, EcrBlock("A;R2;1;"));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, std::string>>{{5, "R2;1;"}}));

  // The server's NAK brings the same block again, without running the command twice.
  slave.Write(AckNakFrame(kNAK));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).raw, EcrBlock("A;R2;1;"));
  slave.Write(AckNakFrame(kACK) + FreeFrame(kPreamble));
  EXPECT_EQ(Take(5).raw, EcrBlock("1005;"));
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(SimLine, BadCrcCommandIsNakedAndItsGoodRepeatAnswered) {
  std::string bad = BuildBlock("W16;1;Bread;1;", kPreamble);
  bad.back() = static_cast<char>(bad.back() ^ 0x40);
  ASSERT_TRUE(Take(5).good);
  slave.Write(AckNakFrame(kACK) + bad);
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kNAK));
  EXPECT_TRUE(Commands().empty());

  slave.Write(BuildBlock("W16;1;Bread;1;", kPreamble));
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kACK));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).text, "A;W16;1;Bread;1;");
}

TEST_F(SimLine, CommandWithoutAnswerLeavesTheLineQuiet) {
  answerCommands = false;
  EXPECT_EQ(SendCommand("R2;1;"), Byte(kACK));
  slave.Write(FreeFrame(kPreamble));
  // The next bytes are the poll block of the next take: no answer came in between.
  EXPECT_EQ(Take(5).raw, EcrBlock("1005;"));
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(SimLine, FreeFrameEndsTheExchange) {
  ASSERT_TRUE(Take(5).good);
  // ACK of the poll block, but the line is freed before a command comes: a block now is
  // no command and gets neither an acknowledgement nor an answer.
  slave.Write(AckNakFrame(kACK) + FreeFrame(kPreamble) + BuildBlock("R2;1;", kPreamble));
  EXPECT_EQ(Take(5).raw, EcrBlock("1005;"));
  EXPECT_TRUE(Commands().empty());
}

TEST_F(SimLine, OnLineMessageIsResentUntilAckedThenAnswerIsTaken) {
  std::mutex lock;
  std::vector<std::pair<int, std::string>> answers;
  sim.SetAnswerObserver([&](int ecrNo, const std::string& block) {
    std::lock_guard guard(lock);
    answers.emplace_back(ecrNo, block);
  });
  const std::string message = "1005;0;1;12;Bread;";
  sim.QueueOnLine(5, message);

  EXPECT_EQ(Take(5).raw, EcrBlock(message));
  // Refused (no ACK): the message stays and answers the next take again.
  slave.Write(FreeFrame(kPreamble));
  EXPECT_EQ(Take(5).raw, EcrBlock(message));
  EXPECT_EQ(sim.OnLineQueued(5), 1u);

  slave.Write(AckNakFrame(kACK));
  ASSERT_TRUE(WaitFor([&] { return sim.OnLineQueued(5) == 0; }));

  // The server's answer: a bad copy is NAKed, the good one ACKed and handed on.
  std::string bad = BuildBlock("X;1;", kPreamble);
  bad[bad.size() - 4] = 'Y';  // a data byte
  slave.Write(bad);
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kNAK));
  slave.Write(BuildBlock("X;1;", kPreamble));
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kACK));
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard guard(lock);
    return !answers.empty();
  }));
  {
    std::lock_guard guard(lock);
    EXPECT_EQ(answers, (std::vector<std::pair<int, std::string>>{{5, "X;1;"}}));
  }
  EXPECT_EQ(sim.Ecr(5)->execMark, 1);

  slave.Write(FreeFrame(kPreamble));
  EXPECT_EQ(Take(5).text, "1005;");
}

TEST_F(SimLine, TraceCountsFramesAndBytesInBothDirections) {
  sim.SetByteLog(true);
  // Noise and free bytes inside a block's data are block bytes, not frames.
  const std::string outside = NoiseFrame() + FreeFrame(kPreamble) + NoiseFrame() +
                              BuildBlock("\xFE\xFE\x13\x13\x13", kPreamble) + TakeFrame(6);
  slave.Write(outside);
  const ReadBlockResult r = slave.ReadBlock(kWaitMs);
  ASSERT_TRUE(r.good);
  ASSERT_TRUE(WaitFor([&] { return sim.Trace().bytesToServer == r.raw.size(); }));

  const LineTrace trace = sim.Trace();
  EXPECT_EQ(trace.bytesFromServer, outside.size());
  EXPECT_EQ(trace.noisePairs, 2u);
  EXPECT_EQ(trace.freeFrames, 1u);
  EXPECT_EQ(trace.takes[6], 1u);
  ASSERT_EQ(trace.bytes.size(), outside.size() + r.raw.size());
  EXPECT_TRUE(std::is_sorted(trace.bytes.begin(), trace.bytes.end(),
                             [](const TraceByte& a, const TraceByte& b) { return a.atUs < b.atUs; }));
  EXPECT_LE(trace.firstUs, trace.lastUs);
  EXPECT_DOUBLE_EQ(trace.WireSeconds(4800), (outside.size() + r.raw.size()) * 10.0 / 4800);

  sim.ResetTrace();
  EXPECT_EQ(sim.Trace().bytesFromServer, 0u);
}

TEST(SimPacing, BytesTakeTheirWireTimeBothWays) {
  using namespace std::chrono;
  EcrSimulator sim;
  sim.SetSpeed(1200);
  sim.SetPace(true);
  sim.SetByteLog(true);
  sim.AddEcr(5, 1005);
  sim.OpenPty();
  sim.Start();
  SlaveEnd slave;
  slave.Open(sim.LinePath());

  const auto start = steady_clock::now();
  slave.Write(TakeFrame(5));
  const ReadBlockResult r = slave.ReadBlock(kWaitMs);
  const auto elapsed = steady_clock::now() - start;
  ASSERT_TRUE(r.good);
  // The take is heard after its 4 bytes' wire time, then the answer's bytes leave one by one.
  const auto byteTime = nanoseconds(10'000'000'000LL / 1200);
  EXPECT_GE(elapsed, (4 + r.raw.size()) * byteTime);
  EXPECT_LT(elapsed, seconds(3));

  ASSERT_TRUE(
      sim.WaitUntil([&] { return sim.Trace().bytesToServer == r.raw.size(); }, milliseconds(kWaitMs)));
  const LineTrace trace = sim.Trace();
  const auto byteUs = duration_cast<microseconds>(byteTime).count();
  int64_t lastHeard = -1;
  int64_t lastSent = -1;
  for (const TraceByte& b : trace.bytes) {
    if (b.fromServer) {
      if (lastHeard >= 0) {
        EXPECT_GE(b.atUs - lastHeard, byteUs);
      }
      lastHeard = b.atUs;
    } else {
      lastSent = b.atUs;
    }
  }
  EXPECT_GE(lastSent - lastHeard, static_cast<int64_t>(r.raw.size()) * byteUs);
}

}  // namespace
}  // namespace till::test
