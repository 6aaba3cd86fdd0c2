#pragma once
// The 16-bit CRC of an ECR line block (polynomial 0x8001, MSB first, initial 0, no final XOR).
#include <cstdint>
#include <string_view>

namespace till::hub {

// One augmented step: the register takes in the next byte. A receiver that steps over data, CR
// and both CRC bytes ends with 0 for a good block.
void Crc16Step(uint16_t& reg, uint8_t b);

// The CRC of the bytes as the caller passes them (data plus CR); 0 for no bytes.
uint16_t BlockCrc(std::string_view bytes);

}  // namespace till::hub
