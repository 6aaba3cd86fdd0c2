/*
 * Keeps each ECR's document number and 16-bit counter in the settings record, with numbers drawn
 * from one NextNumber shared by all ECRs; every change sets unsaved_ until a save through Commit
 * succeeds.
 */
#include "server/requests/ecr_counters.h"

#include <limits>
#include <utility>

namespace till::hub {

EcrCounters::EcrCounters(ServerSettings& settings, std::function<bool()> saveSettings)
    : settings_(settings), saveSettings_(std::move(saveSettings)) {}

int32_t EcrCounters::TakeNextNumber() {
  // 0 means "no number yet", so a damaged record must not make it (or a negative) a number.
  if (settings_.NextNumber < 1) settings_.NextNumber = 1;
  const int32_t number = settings_.NextNumber;
  unsaved_ = true;
  // Wraps from INT32_MAX back to 1, so 0 and negatives are never handed out.
  settings_.NextNumber = number == std::numeric_limits<int32_t>::max() ? 1 : number + 1;
  return number;
}

int32_t EcrCounters::CurrentNumber(int n) {
  TEcrRecord& ecr = settings_.Ecr(n);
  if (ecr.EcrNumber == 0) ecr.EcrNumber = TakeNextNumber();
  return ecr.EcrNumber;
}

int32_t EcrCounters::NewNumber(int n) {
  // Called first so that an ECR without a number still gets one to end.
  const int32_t ended = CurrentNumber(n);
  TEcrRecord& ecr = settings_.Ecr(n);
  ecr.EcrNumber = TakeNextNumber();
  ecr.EcrCounter = 1;
  Commit();
  return ended;
}

uint16_t EcrCounters::NextCounter(int n) {
  TEcrRecord& ecr = settings_.Ecr(n);
  const uint16_t value = ecr.EcrCounter;
  // 65535 wraps to 0.
  ecr.EcrCounter = static_cast<uint16_t>(value + 1);
  unsaved_ = true;
  return value;
}

uint16_t EcrCounters::CurrentCounter(int n) const { return settings_.Ecr(n).EcrCounter; }

bool EcrCounters::Commit() {
  if (!unsaved_) return true;
  // Without a saver, a change counts as saved.
  if (saveSettings_ && !saveSettings_()) return false;
  unsaved_ = false;
  return true;
}

}  // namespace till::hub
