#pragma once
// Picks the server's control frames out of the bytes that pass outside any block:
// take (11 11 d d), free (13 13 13) and noise pairs (FE FE). Everything else is ignored.
#include <cstdint>

namespace till::sim {

class FrameScanner {
 public:
  enum class Frame { None, Take, Free, Noise };

  // ecrNo is set for a take frame only.
  Frame Feed(uint8_t b, int& ecrNo);
  void Reset();

 private:
  int takeBytes_ = 0;  // consecutive 0x11 seen
  int digits_ = 0;     // address digits seen after at least two 0x11
  int firstDigit_ = 0;
  int freeBytes_ = 0;   // consecutive 0x13 seen
  int noiseBytes_ = 0;  // consecutive 0xFE seen
};

}  // namespace till::sim
