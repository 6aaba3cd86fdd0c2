#pragma once
// The rules behind the administrator prompt and the access setup: what is checked, what is
// stored (every password as its first 9 characters) and the texts the user sees. The dialogs
// only show them.
#include <optional>
#include <string>
#include <string_view>

#include "server/settings/server_settings.h"

namespace till::hub {

inline constexpr std::size_t kPasswordLength = 9;
inline constexpr int kListenerPasswordPosition = 15;  // after the SETs 1..14: SET 254

// The SET numbers of the access setup's list, position 1 to 15.
inline constexpr int kAccessSetNumbers[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 254};

class TAccessPasswords {
 public:
  explicit TAccessPasswords(ServerSettings& settings) : settings_(settings) {}

  // The prompt is shown only when an administrator password is set.
  bool PromptNeeded() const;
  // nullopt when the given password is right, else the error text ("Incorrect Password").
  std::optional<std::string> CheckAdministrator(std::string_view given) const;
  // Position 1..14 is SET 1..14, 15 the listener password of SET 254; out_of_range otherwise.
  void ApplySetPassword(int position, std::string_view text);
  // nullopt when the two entries agree, else the error text ("Bad verification!").
  static std::optional<std::string> CheckVerification(std::string_view password,
                                                      std::string_view verification);
  // The new administrator password; an empty text clears it. The caller saves the settings.
  void SetAdministrator(std::string_view password);

 private:
  ServerSettings& settings_;
};

}  // namespace till::hub
