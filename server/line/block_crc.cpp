#include "server/line/block_crc.h"

namespace till::hub {

void Crc16Step(uint16_t& reg, uint8_t b) {
  const uint8_t high = static_cast<uint8_t>(reg >> 8);
  const uint8_t low = static_cast<uint8_t>(reg);
  uint8_t s = 0;
  for (int shift = 0; shift < 8; ++shift) s ^= static_cast<uint8_t>(high >> shift);
  const uint8_t parity = s & 1;
  const uint8_t newHigh = static_cast<uint8_t>(low ^ (parity << 7));
  const uint8_t newLow = static_cast<uint8_t>(b ^ s);
  reg = static_cast<uint16_t>((newHigh << 8) | newLow);
}

uint16_t BlockCrc(std::string_view bytes) {
  if (bytes.empty()) return 0;
  uint16_t reg = 0;
  for (char c : bytes) Crc16Step(reg, static_cast<uint8_t>(c));
  // Two zero bytes push the last data bits through the register (augmented form).
  Crc16Step(reg, 0);
  Crc16Step(reg, 0);
  return reg;
}

}  // namespace till::hub
