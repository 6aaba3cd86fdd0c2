/*
 * Checks BlockCrc three ways: fixed vectors, agreement with a bit-at-a-time reference on random
 * input, and the receiver rule that Crc16Step over the data and then the CRC, high byte first,
 * leaves zero.
 */
#include "server/line/block_crc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace till::hub {
namespace {

// Plain bitwise CRC, polynomial 0x8001, MSB first, initial 0, no reflection, no final XOR.
uint16_t BitwiseCrc(const std::string& bytes) {
  uint16_t crc = 0;
  for (unsigned char c : bytes) {
    crc ^= static_cast<uint16_t>(c << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x8001) : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

// The "abc\r" value is the CRC that ends the block built for "abc" in the frames tests; the empty
// string keeps the initial 0.
TEST(BlockCrc, KnownVectors) {
  EXPECT_EQ(BlockCrc("abc\r"), 0x3CDE);
  EXPECT_EQ(BlockCrc("123456789"), 0xA829);
  EXPECT_EQ(BlockCrc(""), 0);
}

TEST(BlockCrc, MatchesBitwiseReferenceOnRandomInput) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> len(1, 300);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 500; ++round) {
    std::string s(static_cast<std::size_t>(len(gen)), '\0');
    for (char& c : s) c = static_cast<char>(byte(gen));
    ASSERT_EQ(BlockCrc(s), BitwiseCrc(s)) << "round " << round << " length " << s.size();
  }
}

// A zero register at the end lets a receiver check a block with one pass over all its bytes.
TEST(BlockCrc, ReceiverStepOverDataAndCrcEndsAtZero) {
  std::mt19937 gen(777);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    std::string s(static_cast<std::size_t>(round % 40 + 1), '\0');
    for (char& c : s) c = static_cast<char>(byte(gen));
    const uint16_t crc = BlockCrc(s);
    uint16_t reg = 0;
    for (unsigned char c : s) Crc16Step(reg, c);
    Crc16Step(reg, static_cast<uint8_t>(crc >> 8));
    Crc16Step(reg, static_cast<uint8_t>(crc & 0xFF));
    ASSERT_EQ(reg, 0) << "round " << round;
  }
}

}  // namespace
}  // namespace till::hub
