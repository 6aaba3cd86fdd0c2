#include "server/shell/access_setup.h"

#include <iterator>
#include <stdexcept>

namespace till {

TAccessSetup::TAccessSetup(ServerSettings& settings, std::mutex& tableLock,
                           std::function<bool()> save)
    : settings_(settings), tableLock_(tableLock), save_(std::move(save)) {}

std::vector<std::string> TAccessSetup::SetNoItems() {
  std::vector<std::string> items;
  for (int set : kAccessSetNumbers) items.push_back(std::to_string(set));
  return items;
}

void TAccessSetup::ApplySetPassword(int itemIndex, std::string_view text) {
  if (itemIndex < 0 || itemIndex >= static_cast<int>(std::size(kAccessSetNumbers))) {
    throw std::out_of_range("SET list index " + std::to_string(itemIndex));
  }
  std::lock_guard guard(tableLock_);
  // List positions count from 1; the last one is the listener password of SET 254.
  TAccessPasswords(settings_).ApplySetPassword(itemIndex + 1, text);
}

std::optional<std::string> TAccessSetup::CheckOk(std::string_view newPassword,
                                                 std::string_view verification) {
  return TAccessPasswords::CheckVerification(newPassword, verification);
}

bool TAccessSetup::Accept(std::string_view newPassword) {
  std::lock_guard guard(tableLock_);
  TAccessPasswords(settings_).SetAdministrator(newPassword);
  return save_ ? save_() : true;
}

}  // namespace till
