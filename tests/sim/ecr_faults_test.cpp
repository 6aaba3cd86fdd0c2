/*
 * Tests the simulator's fault injections on one simulated line, each set up for a single ECR:
 * silence, NAKed commands, bad CRCs on answers or take blocks, a lone LF, garbage bytes and an
 * answer delay. Most of them are used up after a given count. Each test plays the server on the
 * slave end and checks the exact bytes the ECR sends back.
 */
#include <gtest/gtest.h>

#include "server/line/frames.h"
#include "sim/sim_fixture.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

TEST_F(SimLine, SilentEcrAnswersNothingUntilUnsilenced) {
  sim.SetSilent(5, true);
  // Only ECR 6's block arrives, so the silent ECR 5 sent nothing ahead of it.
  slave.Write(TakeFrame(5) + TakeFrame(6));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).raw, EcrBlock("1006;"));

  sim.SetSilent(5, false);
  // The line is freed after ECR 6's exchange, and then ECR 5, now unsilenced, answers its take.
  slave.Write(FreeFrame(kPreamble));
  EXPECT_EQ(Take(5).raw, EcrBlock("1005;"));
}

TEST_F(SimLine, NakNextCommandsMakesTheServerRepeat) {
  sim.NakNextCommands(5, 2);
  // With a count of 2, the first send and one repeat are both NAKed, and the third copy is ACKed.
  EXPECT_EQ(SendCommand("R2;1;"), Byte(kNAK));
  slave.Write(BuildBlock("R2;1;", kPreamble));
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kNAK));
  slave.Write(BuildBlock("R2;1;", kPreamble));
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kACK));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).raw, EcrBlock("A;R2;1;"));
  EXPECT_EQ(Commands().size(), 1u);  // NAKed copies are not executed
}

TEST_F(SimLine, BadCrcAnswersUntilTheCountIsUsed) {
  sim.BadCrcNextAnswers(5, 2);
  EXPECT_EQ(SendCommand("R2;1;"), Byte(kACK));
  // Two copies of the answer carry a bad CRC and the third a good one; each NAK brings back the
  // same text.
  for (const bool expectGood : {false, false, true}) {
    const ReadBlockResult answer = slave.ReadBlock(kWaitMs);
    ASSERT_TRUE(answer.complete);
    EXPECT_EQ(answer.good, expectGood);
    EXPECT_EQ(answer.text, "A;R2;1;");
    slave.Write(AckNakFrame(expectGood ? kACK : kNAK));
  }
}

TEST_F(SimLine, BadCrcTakeBlockThenAGoodOne) {
  sim.BadCrcNextTakeBlocks(5, 1);
  const ReadBlockResult first = Take(5);
  EXPECT_TRUE(first.complete);
  EXPECT_FALSE(first.good);
  // The server answers a bad take block with nothing and addresses the ECR again.
  EXPECT_TRUE(Take(5).good);
}

TEST_F(SimLine, LfThenSilentSendsALoneLf) {
  sim.LfThenSilentNextTakes(5, 1);
  // The lone LF, and nothing more from ECR 5 before ECR 6 answers its take.
  slave.Write(TakeFrame(5) + TakeFrame(6));
  // The LF comes first and ECR 6's block follows right after it, with nothing more from ECR 5 in
  // between.
  const std::string expected = std::string(1, static_cast<char>(kLF)) + EcrBlock("1006;");
  EXPECT_EQ(slave.Read(expected.size(), kWaitMs), expected);
  EXPECT_EQ(Take(5).raw, EcrBlock("1005;"));
}

TEST_F(SimLine, GarbageGoesBeforeTheNextBlocks) {
  const std::string garbage = "\x01\x7F\xFE\xFF";
  sim.GarbageBeforeNextBlocks(5, garbage, 2);
  // The garbage goes ahead of two blocks, the poll block and the command's answer; the third block
  // comes clean.
  EXPECT_EQ(Take(5).raw, garbage + EcrBlock("1005;"));
  slave.Write(AckNakFrame(kACK) + BuildBlock("R2;1;", kPreamble));
  EXPECT_EQ(slave.Read(1, kWaitMs), Byte(kACK));
  EXPECT_EQ(slave.ReadBlock(kWaitMs).raw, garbage + EcrBlock("A;R2;1;"));
  slave.Write(AckNakFrame(kACK) + FreeFrame(kPreamble));
  EXPECT_EQ(Take(5).raw, EcrBlock("1005;"));
}

TEST_F(SimLine, AnswerDelayHoldsTheAnswerBack) {
  using namespace std::chrono;
  // The delay is counted from the ACK, so the answer is measured from the moment the ACK is read.
  sim.SetAnswerDelay(5, 150);
  EXPECT_EQ(SendCommand("R2;1;"), Byte(kACK));
  const auto acked = steady_clock::now();
  const ReadBlockResult answer = slave.ReadBlock(kWaitMs);
  EXPECT_TRUE(answer.good);
  EXPECT_GE(steady_clock::now() - acked, milliseconds(140));  // the ACK left just before
}

}  // namespace
}  // namespace till::test
