#pragma once
// The registration table: which client holds which SET of which ECR, what each SET has
// queued, and who listens to each ECR.
#include <array>
#include <cstdint>
#include <string>

namespace till::hub {

inline constexpr int kSetCount = 14;
inline constexpr int kMaxListeners = 20;
inline constexpr int kMaxEcrNo = 99;

struct TSetDescr {
  uint16_t ClientId = 0;  // holder; 0 = free
  uint8_t PendingCmd = 0;
  uint8_t PendingState = 0;  // 0 none, 101 queued, 102 handed to the ECR
  std::string PendingData;
  bool ResultDue = false;  // a fiscal print outcome is parked
  std::string ResultData;
  uint8_t ResultCmd = 0;
  std::string ResultExtra;
};

struct TEcr {
  std::array<TSetDescr, kSetCount + 1> Sets{};  // 1..14
  uint8_t ExecMark = 0;
  uint8_t TakeCount = 0;  // held working (odd) SETs
  std::string LastBlock;
  std::array<uint16_t, kMaxListeners + 1> Listeners{};  // 1..20, in registration order
  uint8_t ListenerCount = 0;
};

// Indexed by ECR logical number 1..99; entry 0 is unused.
using TEcrs = std::array<TEcr, kMaxEcrNo + 1>;

// The request whose outcome the next answer reports (one for the whole server).
struct TWaitRes {
  uint8_t SetNo = 0;
  uint8_t Cmd = 0;
  uint8_t EcrNo = 0;
  std::string Data;
  bool Deferred = false;
  std::string Extra;
  uint8_t AckCmd = 160;
};

}  // namespace till::hub
