#pragma once
// The settings file written out by hand from its format, byte by byte, so the tests compare
// the code against an independent encoding rather than against itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace till::test {

using KeyBytes = std::array<uint8_t, 12>;

inline uint8_t KeyXor(const KeyBytes& key) {
  uint8_t x = 0;
  for (uint8_t b : key) x ^= b;
  return x;
}

// Record bytes by their offsets in the record.
class RecordImage {
 public:
  RecordImage() : bytes_(1363, 0) {}
  void Put16(std::size_t off, uint16_t v) {
    bytes_.at(off) = static_cast<uint8_t>(v);
    bytes_.at(off + 1) = static_cast<uint8_t>(v >> 8);
  }
  void Put32(std::size_t off, uint32_t v) {
    for (std::size_t b = 0; b < 4; ++b) bytes_.at(off + b) = static_cast<uint8_t>(v >> (8 * b));
  }
  void PutStr(std::size_t off, const std::string& s) {
    bytes_.at(off) = static_cast<uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) bytes_.at(off + 1 + i) = static_cast<uint8_t>(s[i]);
  }
  void PutByte(std::size_t off, uint8_t v) { bytes_.at(off) = v; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Key, check byte, scrambled record, then the checksum sum(i * i * scrambled[i]) mod 2^32.
inline std::string EncodeFile(const std::vector<uint8_t>& record, const KeyBytes& key, uint8_t check) {
  std::string out(key.begin(), key.end());
  out.push_back(static_cast<char>(check));
  uint32_t sum = 0;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const uint8_t s = record[i] ^ key[i % 12] ^ check;
    out.push_back(static_cast<char>(s));
    sum += static_cast<uint32_t>(i) * static_cast<uint32_t>(i) * s;
  }
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(sum >> (8 * b)));
  return out;
}

}  // namespace till::test
