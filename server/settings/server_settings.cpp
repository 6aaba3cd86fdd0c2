/*
 * Provides the range-checked, 1-based accessors of the settings record and the plausibility test
 * for a record read back from file. Each accessor validates its index before subtracting one, so
 * index 1 reaches slot 0, and 0 or count+1 throws std::out_of_range.
 */
#include "server/settings/server_settings.h"

#include <algorithm>
#include <stdexcept>

namespace till::hub {
namespace {

// The message names the entry: index 16 against the 15 SET passwords gives "SET password 16 out of
// range".
void CheckIndex(int index, int count, const char* what) {
  if (index < 1 || index > count) {
    throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " out of range");
  }
}

template <std::size_t N>
bool LengthFits(const TPackedShortString<N>& s) {
  // Get would quietly cut an oversized length byte to N, so the damaged record is caught here
  // instead.
  return s.Len <= N;
}

}  // namespace

TPackedShortString<9>& ServerSettings::SetPassword(int k) {
  CheckIndex(k, kSetPasswordCount, "SET password");
  return SetPasswords[static_cast<std::size_t>(k - 1)];
}

const TPackedShortString<9>& ServerSettings::SetPassword(int k) const {
  CheckIndex(k, kSetPasswordCount, "SET password");
  return SetPasswords[static_cast<std::size_t>(k - 1)];
}

TEcrRecord& ServerSettings::Ecr(int n) {
  CheckIndex(n, kEcrRecordCount, "ECR");
  return EcrRecords[static_cast<std::size_t>(n - 1)];
}

const TEcrRecord& ServerSettings::Ecr(int n) const {
  CheckIndex(n, kEcrRecordCount, "ECR");
  return EcrRecords[static_cast<std::size_t>(n - 1)];
}

bool SettingsPlausible(const ServerSettings& settings) {
  // The field is copied to a local because a packed field cannot bind to the const reference that
  // std::find takes.
  const uint16_t speed = settings.Speed;
  if (std::find(kLineSpeeds.begin(), kLineSpeeds.end(), speed) == kLineSpeeds.end()) return false;
  if (!LengthFits(settings.PortName) || !LengthFits(settings.AdminPassword)) return false;
  return std::all_of(settings.SetPasswords.begin(), settings.SetPasswords.end(),
                     [](const auto& pw) { return LengthFits(pw); });
}

}  // namespace till::hub
