/*
 * Builds the frames the server sends on the ECR line, and an ECR-style block, taking the preamble
 * length from the line speed.
 */
#include "server/line/frames.h"

#include "server/line/block_crc.h"

namespace till::hub {

const std::array<PreambleRow, 8> PreambleTable{{
    {1200, 1},
    {2400, 2},
    {4800, 4},
    {9600, 9},
    {14400, 4},
    {19200, 7},
    {28800, 9},
    {38400, 15},
}};

// Exact match only: a speed between two rows, such as 3600, gives -1.
int PreambleIndex(uint32_t speed) {
  for (std::size_t i = 0; i < PreambleTable.size(); ++i) {
    if (PreambleTable[i].speed == speed) return static_cast<int>(i);
  }
  return -1;
}

std::optional<int> PreambleCount(uint32_t speed) {
  const int row = PreambleIndex(speed);
  if (row < 0) return std::nullopt;
  return PreambleTable[static_cast<std::size_t>(row)].count;
}

std::string TakeFrame(int ecrNo) {
  std::string frame(2, static_cast<char>(kTake));
  // Only the last two decimal digits are sent: 7 gives "07", 123 gives "23".
  frame.push_back(static_cast<char>('0' + ecrNo / 10 % 10));
  frame.push_back(static_cast<char>('0' + ecrNo % 10));
  return frame;
}

std::string FreeFrame(int preamble) {
  const std::string fill(static_cast<std::size_t>(preamble), static_cast<char>(kFiller));
  // With preamble 2: FF FF 13 13 13 FF FF, seven bytes.
  return fill + std::string(3, static_cast<char>(kFree)) + fill;
}

static void AppendCrc(std::string& out, uint16_t crc) {
  // High byte first, the order in which a receiver feeds them into its register.
  out.push_back(static_cast<char>(crc >> 8));
  out.push_back(static_cast<char>(crc & 0xFF));
}

std::string BuildBlock(std::string_view data, int preamble) {
  std::string body(data);
  body.push_back(static_cast<char>(kCR));
  if (body.size() > kMaxSendBuffer) body.resize(kMaxSendBuffer);
  // The CRC covers data and CR only, never the preamble or the LF.
  const uint16_t crc = BlockCrc(body);
  std::string block(static_cast<std::size_t>(preamble), static_cast<char>(kFiller));
  block.push_back(static_cast<char>(kLF));
  block += body;
  if (block.size() > kMaxSendBuffer) block.resize(kMaxSendBuffer);
  // With preamble 4 and data "AB": FF FF FF FF, LF, 'A', 'B', CR, then the two CRC bytes, ten in
  // all.
  AppendCrc(block, crc);
  return block;
}

std::string EcrBlock(std::string_view data) {
  std::string body(data);
  body.push_back(static_cast<char>(kCR));
  std::string block(1, static_cast<char>(kLF));
  block += body;
  AppendCrc(block, BlockCrc(body));
  return block;
}

std::string AckNakFrame(uint8_t code) { return {static_cast<char>(kFiller), static_cast<char>(code)}; }

std::string NoiseFrame() { return std::string(2, static_cast<char>(kNoise)); }

}  // namespace till::hub
