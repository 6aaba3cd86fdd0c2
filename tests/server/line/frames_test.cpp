/*
 * Checks the byte frames of the line protocol and the BlockReceiver that parses incoming blocks.
 * Server frames use PreambleCount to pick an 0xFF run length by speed; a block is preamble, LF,
 * text, CR and a two-byte CRC over text and CR, high byte first. BlockReceiver takes one byte per
 * Feed and reports a step for each, so tests feed whole frames and check the last step, the text
 * and the state.
 */
#include "server/line/frames.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace till::hub {
namespace {

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string Fill(int n) { return std::string(static_cast<std::size_t>(n), '\xFF'); }

// A speed near a row, like 4801, still has no row, and then PreambleCount is empty rather than
// zero.
TEST(Preamble, TableRowsAndUnknownSpeeds) {
  const struct {
    uint32_t speed;
    int row;
    int count;
  } rows[] = {{1200, 0, 1},  {2400, 1, 2},  {4800, 2, 4},  {9600, 3, 9},
              {14400, 4, 4}, {19200, 5, 7}, {28800, 6, 9}, {38400, 7, 15}};
  for (const auto& r : rows) {
    EXPECT_EQ(PreambleIndex(r.speed), r.row) << r.speed;
    EXPECT_EQ(PreambleCount(r.speed), r.count) << r.speed;
  }
  for (uint32_t speed : {0u, 300u, 4801u, 57600u, 115200u}) {
    EXPECT_EQ(PreambleIndex(speed), -1) << speed;
    EXPECT_FALSE(PreambleCount(speed).has_value()) << speed;
  }
}

// Two 0x11 bytes, then the ECR number as two ASCII decimal digits, with a leading zero below 10.
TEST(Frames, TakeFrames) {
  EXPECT_EQ(TakeFrame(5), Bytes({0x11, 0x11, 0x30, 0x35}));
  EXPECT_EQ(TakeFrame(7), Bytes({0x11, 0x11, '0', '7'}));
  EXPECT_EQ(TakeFrame(99), Bytes({0x11, 0x11, 0x39, 0x39}));
  EXPECT_EQ(TakeFrame(10), Bytes({0x11, 0x11, '1', '0'}));
}

// A free frame is count 0xFF bytes, three 0x13 and count 0xFF again, so 2 × count + 3 bytes: 15
// gives 33.
TEST(Frames, FreeAckNakAndNoise) {
  EXPECT_EQ(FreeFrame(*PreambleCount(14400)),
            Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x13, 0x13, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(FreeFrame(15).size(), 33u);
  EXPECT_EQ(AckNakFrame(kACK), Bytes({0xFF, 0x06}));
  EXPECT_EQ(AckNakFrame(kNAK), Bytes({0xFF, 0x15}));
  EXPECT_EQ(NoiseFrame(), Bytes({0xFE, 0xFE}));
}

TEST(Frames, ServerBlockAt9600) {
  EXPECT_EQ(BuildBlock("abc", *PreambleCount(9600)),
            Fill(9) + Bytes({0x0A, 0x61, 0x62, 0x63, 0x0D, 0x3C, 0xDE}));
  EXPECT_EQ(EcrBlock("abc"), Bytes({0x0A, 0x61, 0x62, 0x63, 0x0D, 0x3C, 0xDE}));
}

// 15 + 1 + 238 + 1 + 2 = 257 bytes, with the CR at index 254; 239 data bytes would need 258, the
// block stays at 257 and index 254 holds data.
TEST(Frames, ServerBlockBufferLimit) {
  // At 38400 baud the data can hold 253 - 15 = 238 bytes and still form a good block.
  const std::string fits(238, 'x');
  const std::string block = BuildBlock(fits, 15);
  ASSERT_EQ(block.size(), 257u);
  BlockReceiver rx;
  BlockReceiver::Step last = BlockReceiver::Step::None;
  for (char c : block) last = rx.Feed(static_cast<uint8_t>(c));
  EXPECT_EQ(last, BlockReceiver::Step::Good);
  EXPECT_EQ(rx.Text(), fits);

  // One byte more: the buffer loses the CR, the CRC still covers it, so the block is broken.
  const std::string over = BuildBlock(std::string(239, 'x'), 15);
  EXPECT_EQ(over.size(), 257u);
  EXPECT_NE(static_cast<uint8_t>(over[254]), kCR);
}

BlockReceiver::Step FeedAll(BlockReceiver& rx, const std::string& bytes) {
  BlockReceiver::Step last = BlockReceiver::Step::None;
  for (char c : bytes) last = rx.Feed(static_cast<uint8_t>(c));
  return last;
}

// Bytes before an LF are skipped and a second LF drops the text gathered so far; a good block
// leaves state 0.
TEST(BlockReceiver, GoodBlockAndRestarts) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"plain", Bytes({0x0A, 0x61, 0x62, 0x63, 0x0D, 0x3C, 0xDE})},
      {"LF restarts", Bytes({0x0A, 0x78, 0x79, 0x0A, 0x61, 0x62, 0x63, 0x0D, 0x3C, 0xDE})},
      {"preamble and noise ignored",
       Bytes({0xFF, 0xFE, 0xFE, 0xFF, 0x41, 0x0A, 0x61, 0x62, 0x63, 0x0D, 0x3C, 0xDE})},
  };
  for (const auto& c : cases) {
    BlockReceiver rx;
    EXPECT_EQ(FeedAll(rx, c.bytes), BlockReceiver::Step::Good) << c.name;
    EXPECT_EQ(rx.Text(), "abc") << c.name;
    EXPECT_EQ(rx.State(), 0) << c.name;
  }
}

// State 1 follows the LF, 2 the CR and 3 the first byte after it; the CR and that byte both report
// Byte.
TEST(BlockReceiver, StepsReportedPerByte) {
  BlockReceiver rx;
  using S = BlockReceiver::Step;
  EXPECT_EQ(rx.Feed(0xFE), S::None);
  EXPECT_EQ(rx.State(), 0);
  EXPECT_EQ(rx.Feed(0x0A), S::Started);
  EXPECT_EQ(rx.State(), 1);
  EXPECT_EQ(rx.Feed('a'), S::Byte);
  EXPECT_EQ(rx.Text(), "a");
  EXPECT_EQ(rx.Feed(0x0A), S::Started);
  EXPECT_EQ(rx.Text(), "");
  EXPECT_EQ(rx.Feed(0x0D), S::Byte);
  EXPECT_EQ(rx.State(), 2);
  EXPECT_EQ(rx.Feed(0x00), S::Byte);
  EXPECT_EQ(rx.State(), 3);
}

// Each byte after the LF gets its low and high bit flipped in turn. A flip that makes or removes a
// CR moves where the block seems to end, so then only "not Good" is required.
TEST(BlockReceiver, AnyOneChangedByteIsBad) {
  const std::string good = EcrBlock("Hello;1;2;");
  // Every byte after the LF is covered; change each one in turn (not into LF, which restarts).
  for (std::size_t i = 1; i < good.size(); ++i) {
    for (int delta : {1, 0x80}) {
      std::string bad = good;
      bad[i] = static_cast<char>(static_cast<uint8_t>(bad[i]) ^ delta);
      if (static_cast<uint8_t>(bad[i]) == kLF) continue;
      BlockReceiver rx;
      const BlockReceiver::Step last = FeedAll(rx, bad);
      EXPECT_NE(last, BlockReceiver::Step::Good) << "byte " << i << " delta " << delta;
      // With the CR intact the block still ends at its last byte, and ends bad.
      if (static_cast<uint8_t>(good[i]) != kCR && static_cast<uint8_t>(bad[i]) != kCR) {
        EXPECT_EQ(last, BlockReceiver::Step::Bad) << "byte " << i << " delta " << delta;
      }
    }
  }
}

// 400 bytes exceed what a server block can hold, yet the receiver keeps them all.
TEST(BlockReceiver, LongTextIsKeptWhole) {
  const std::string text(400, 'q');
  BlockReceiver rx;
  EXPECT_EQ(FeedAll(rx, EcrBlock(text)), BlockReceiver::Step::Good);
  EXPECT_EQ(rx.Text(), text);
}

}  // namespace
}  // namespace till::hub
