#pragma once
// The frames that travel on the ECR line: take, free, data block, acknowledgements, noise,
// and the preamble of 0xFF bytes that the server puts before its frames.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/line/block_receiver.h"

namespace till::hub {

struct PreambleRow {
  uint32_t speed;
  int count;
};

extern const std::array<PreambleRow, 8> PreambleTable;

int PreambleIndex(uint32_t speed);  // row 0..7, or -1 for a speed not in the table
std::optional<int> PreambleCount(uint32_t speed);

inline constexpr uint8_t kLF = 0x0A;
inline constexpr uint8_t kCR = 0x0D;
inline constexpr uint8_t kTake = 0x11;
inline constexpr uint8_t kFree = 0x13;
inline constexpr uint8_t kACK = 0x06;
inline constexpr uint8_t kNAK = 0x15;
inline constexpr uint8_t kFiller = 0xFF;
inline constexpr uint8_t kNoise = 0xFE;

// Largest data of a block the server sends: preamble, LF, data and CR share 255 bytes.
inline constexpr int kMaxSendBuffer = 255;

std::string TakeFrame(int ecrNo);     // 11 11 then the number as two ASCII digits
std::string FreeFrame(int preamble);  // P x FF, 13 13 13, P x FF
// The server's block: P x FF, LF, data, CR, CRC high, CRC low. The CRC covers data plus CR
// (cut to 255) before the whole is cut to 255 bytes, so callers keep data within 253 - P.
std::string BuildBlock(std::string_view data, int preamble);
std::string EcrBlock(std::string_view data);  // LF data CR crcHi crcLo, as an ECR sends it
std::string AckNakFrame(uint8_t code);        // FF code
std::string NoiseFrame();                     // FE FE

}  // namespace till::hub
