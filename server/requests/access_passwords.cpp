/*
 * Applies the password rules to the shared ServerSettings. Stored passwords are cut to
 * kPasswordLength characters. The administrator check compares the given text with the stored one
 * exactly, so a text longer than 9 characters never matches.
 */
#include "server/requests/access_passwords.h"

namespace till::hub {

bool TAccessPasswords::PromptNeeded() const { return settings_.AdminPassword.Len != 0; }

std::optional<std::string> TAccessPasswords::CheckAdministrator(std::string_view given) const {
  if (given == settings_.AdminPassword.Get()) return std::nullopt;
  return "Incorrect Password";
}

void TAccessPasswords::ApplySetPassword(int position, std::string_view text) {
  // For example, "abcdefghijk" is stored as "abcdefghi".
  settings_.SetPassword(position).Set(text.substr(0, kPasswordLength));
}

std::optional<std::string> TAccessPasswords::CheckVerification(std::string_view password,
                                                               std::string_view verification) {
  if (password == verification) return std::nullopt;
  return "Bad verification!";
}

void TAccessPasswords::SetAdministrator(std::string_view password) {
  settings_.AdminPassword.Set(password.substr(0, kPasswordLength));
}

}  // namespace till::hub
