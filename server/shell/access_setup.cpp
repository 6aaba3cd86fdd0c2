/*
 * Carries out the access dialog's actions on the shared settings record. Typed text is converted
 * with TypedPasswordBytes in the hub's code table before the table lock is taken, so a text the
 * code page cannot hold returns its error and changes nothing. Accept runs the save callback while
 * it still holds the lock.
 */
#include "server/shell/access_setup.h"

#include <iterator>
#include <stdexcept>

#include "server/shell/typed_password.h"

namespace till::hub {

TAccessSetup::TAccessSetup(ServerSettings& settings, std::mutex& tableLock, int codeTable,
                           std::function<bool()> save)
    : settings_(settings), tableLock_(tableLock), codeTable_(codeTable), save_(std::move(save)) {}

std::vector<std::string> TAccessSetup::SetNoItems() {
  std::vector<std::string> items;
  for (int set : kAccessSetNumbers) items.push_back(std::to_string(set));
  return items;
}

std::optional<std::string> TAccessSetup::ApplySetPassword(int itemIndex, std::string_view text) {
  // Index 0 is SET 1 and the last index is the listeners of SET 254. An index outside the list
  // throws instead of returning an error text.
  if (itemIndex < 0 || itemIndex >= static_cast<int>(std::size(kAccessSetNumbers))) {
    throw std::out_of_range("SET list index " + std::to_string(itemIndex));
  }
  std::string bytes;
  try {
    bytes = TypedPasswordBytes(text, codeTable_);
  } catch (const EncodingError& e) {
    return e.what();
  }
  std::lock_guard guard(tableLock_);
  // List positions count from 1; the last one is the listener password of SET 254.
  TAccessPasswords(settings_).ApplySetPassword(itemIndex + 1, bytes);
  return std::nullopt;
}

std::optional<std::string> TAccessSetup::CheckOk(std::string_view newPassword,
                                                 std::string_view verification) const {
  // A verification mismatch is reported before an encoding error, so it wins when both apply.
  if (auto error = TAccessPasswords::CheckVerification(newPassword, verification)) return error;
  try {
    TypedPasswordBytes(newPassword, codeTable_);
  } catch (const EncodingError& e) {
    return e.what();
  }
  return std::nullopt;
}

bool TAccessSetup::Accept(std::string_view newPassword) {
  const std::string bytes = TypedPasswordBytes(newPassword, codeTable_);
  std::lock_guard guard(tableLock_);
  TAccessPasswords(settings_).SetAdministrator(bytes);
  // Without a save callback, the change counts as stored.
  return save_ ? save_() : true;
}

}  // namespace till::hub
