#pragma once
// The per-ECR document numbers and counters that the OnLine messages carry to the clients.
// They live in the settings record so that they survive a restart; the caller holds TableLock.
#include <cstdint>
#include <functional>

#include "server/settings/server_settings.h"

namespace till::hub {

class EcrCounters {
 public:
  // saveSettings writes the settings record to its file and tells whether it is safely there.
  EcrCounters(ServerSettings& settings, std::function<bool()> saveSettings);

  // The ECR's current document number, handing it one when it has none yet.
  int32_t CurrentNumber(int n);
  // Ends the current document: returns its number, starts the next one with counter 1 and
  // saves the settings at once.
  int32_t NewNumber(int n);
  // The counter, then incremented (16-bit).
  uint16_t NextCounter(int n);
  uint16_t CurrentCounter(int n) const;

  // Saves the settings when a number or counter has changed since the last save that
  // succeeded. Called before anything the handlers took from here leaves the server, so that
  // no restart (nor a crash) can hand a number or counter out twice. A failed save is
  // reported by the saver and tried again at the next call; false then.
  bool Commit();

 private:
  int32_t TakeNextNumber();

  ServerSettings& settings_;
  std::function<bool()> saveSettings_;
  bool unsaved_ = false;
};

}  // namespace till::hub
