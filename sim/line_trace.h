#pragma once
// What the simulator saw and sent on the line, so a benchmark can set measured time against
// the wire time of every byte exchanged.
#include <array>
#include <cstdint>
#include <vector>

namespace till::sim {

struct TraceByte {
  bool fromServer;  // heard from the server, or sent by one of the ECRs
  uint8_t byte;
  int64_t atUs;  // steady clock, microseconds: when heard, or when written
};

struct LineTrace {
  uint64_t bytesFromServer = 0;
  uint64_t bytesToServer = 0;
  int64_t firstUs = -1;  // first and last byte in either direction; -1 before any
  int64_t lastUs = -1;
  std::array<uint64_t, 100> takes{};  // take frames seen, by the address they carry
  uint64_t freeFrames = 0;
  uint64_t noisePairs = 0;
  std::vector<TraceByte> bytes;  // filled only while the byte log is on

  // Seconds that all bytes of both directions take on the line at the speed (10 bits a byte).
  double WireSeconds(uint32_t speed) const {
    return static_cast<double>(bytesFromServer + bytesToServer) * 10.0 / speed;
  }
};

}  // namespace till::sim
