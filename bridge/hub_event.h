#pragma once
// One event as Tillhub sends it to a listener: the SET and notification code of the message it
// copies, the ECR, and the message text (serial, exec mark, data fields, counters), in the PC
// code page. The bridge stores exactly this and derives everything else from it.
#include <cstdint>
#include <string>

namespace till::bridge {

struct HubEvent {
  int64_t seq = 0;     // the queue's number for it, from 1, never used twice
  int64_t timeMs = 0;  // when the bridge received it, milliseconds since the Unix epoch (UTC)
  uint8_t ecr = 0;
  uint8_t set = 0;
  uint8_t code = 0;
  std::string text;
};

}  // namespace till::bridge
