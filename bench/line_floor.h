#pragma once
// The line's share of a run of commands, from the simulator's byte log: the exchanges between
// two take frames of one ECR, with the bytes that put them on the critical path.
//
// The floor of one command exchange is its wire time from the take frame to the ECR's last
// byte (take frame, poll block, ACK, command block, ACK, answer block), plus the longer of the
// 10 ms discard read that opens the next take and the wire time of the server's closing ACK
// and free frame: the server starts that read as soon as those bytes are written, so the two
// run side by side. Exchanges that carried no command (empty polls) are not part of it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "server/line/frames.h"
#include "server/line/simple_com_object.h"
#include "sim/frame_scanner.h"
#include "sim/line_trace.h"

namespace till::bench {
using namespace till::hub;
using namespace till::sim;

inline constexpr double kDiscardReadMs = TSimpleComObject::kReadSlotMs;

// The monotonic clock in microseconds, the unit of the simulator's byte log.
inline int64_t NowUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

inline double WireMs(uint64_t bytes, uint32_t speed) {
  return static_cast<double>(bytes) * 10.0 * 1000.0 / speed;
}

// One exchange on the line: from a take frame to the next one.
struct Exchange {
  std::size_t first = 0;  // index of the take frame's first byte in the byte log
  int64_t takeUs = 0;
  uint64_t core = 0;  // bytes from the take frame to the ECR's last byte
  uint64_t tail = 0;  // the server's bytes after the ECR's last byte (ACK, free frame)
  uint64_t ecrBytes = 0;
};

inline std::vector<Exchange> Exchanges(const LineTrace& trace, int ecrNo) {
  std::vector<Exchange> out;
  FrameScanner scanner;
  uint64_t serverRun = 0;  // server bytes since the ECR last spoke
  const uint64_t takeBytes = TakeFrame(ecrNo).size();
  for (std::size_t i = 0; i < trace.bytes.size(); ++i) {
    const TraceByte& b = trace.bytes[i];
    if (!b.fromServer) {
      if (out.empty()) continue;
      out.back().core += serverRun + 1;
      out.back().ecrBytes += 1;
      serverRun = 0;
      continue;
    }
    ++serverRun;
    int heardEcr = 0;
    if (scanner.Feed(b.byte, heardEcr) != FrameScanner::Frame::Take) continue;
    if (!out.empty()) out.back().tail = serverRun - takeBytes;
    out.push_back({i + 1 - takeBytes, b.atUs, takeBytes, 0, 0});
    serverRun = 0;
  }
  if (!out.empty()) out.back().tail = serverRun;
  return out;
}

// The floor of the command exchanges of a run, in parts.
struct LineFloor {
  uint64_t commands = 0;
  uint64_t emptyPolls = 0;  // inside the run's clock
  uint64_t coreBytes = 0;
  uint64_t tailBytes = 0;
  double coreMs = 0;
  double tailPathMs = 0;  // per command max(discard read, wire time of the tail)
  double Ms() const { return coreMs + tailPathMs; }
};

// An exchange carried a command when the ECR sent more than its poll block. Every command
// exchange counts, even one whose take went out just before the clock started (the command
// was queued before its poll block came back); empty polls count only inside the clock.
inline LineFloor FloorOf(const std::vector<Exchange>& exchanges, uint64_t pollBlockBytes, uint32_t speed,
                         int64_t startUs, int64_t endUs) {
  LineFloor f;
  for (const Exchange& e : exchanges) {
    if (e.ecrBytes <= pollBlockBytes) {
      if (e.takeUs >= startUs && e.takeUs <= endUs) ++f.emptyPolls;
      continue;
    }
    ++f.commands;
    f.coreBytes += e.core;
    f.tailBytes += e.tail;
    f.tailPathMs += std::max(kDiscardReadMs, WireMs(e.tail, speed));
  }
  f.coreMs = WireMs(f.coreBytes, speed);
  return f;
}

}  // namespace till::bench
