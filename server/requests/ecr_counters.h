#pragma once
// The per-ECR document numbers and counters that the OnLine messages carry to the clients.
// They live in the settings record so that they survive a restart; the caller holds TableLock.
#include <cstdint>
#include <functional>

#include "server/settings/server_settings.h"

namespace till {

class EcrCounters {
 public:
  EcrCounters(ServerSettings& settings, std::function<void()> saveSettings);

  // The ECR's current document number, handing it one when it has none yet (not saved).
  int32_t CurrentNumber(int n);
  // Ends the current document: returns its number, starts the next one with counter 1 and
  // saves the settings, so a restart never hands out a number twice.
  int32_t NewNumber(int n);
  // The counter, then incremented (16-bit).
  uint16_t NextCounter(int n);
  uint16_t CurrentCounter(int n) const;

 private:
  int32_t TakeNextNumber();

  ServerSettings& settings_;
  std::function<void()> saveSettings_;
};

}  // namespace till
