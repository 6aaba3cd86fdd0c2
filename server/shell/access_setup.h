#pragma once
// The access setup dialog's behaviour: the SET list, applying a SET password at once, the
// verification on OK, and what OK stores. The passwords are read by client requests under
// TableLock, so every change is made under it; OK saves the settings file.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/requests/access_passwords.h"
#include "server/settings/server_settings.h"

namespace till::hub {

inline constexpr int kServerPasswordEditLength = 16;  // eNewPW, eVerify
inline constexpr int kSetPasswordEditLength = 20;     // eSetPW

class TAccessSetup {
 public:
  // codeTable: the hub's current code table, whose PC code page the clients send passwords in;
  // typed passwords are stored in it. save writes the settings file (called with TableLock
  // held); false when it failed.
  TAccessSetup(ServerSettings& settings, std::mutex& tableLock, int codeTable, std::function<bool()> save);

  // cbSetNo's items: "1" to "14", then "254".
  static std::vector<std::string> SetNoItems();

  // "Apply SET password" for the list item at index (0-based): the item's password entry
  // takes the first 9 characters of text, for the next take requests. nullopt when applied,
  // else the error text (a character the code page cannot hold; nothing changed).
  std::optional<std::string> ApplySetPassword(int itemIndex, std::string_view text);

  // OK pressed: nullopt lets the dialog close, else the error text to show.
  std::optional<std::string> CheckOk(std::string_view newPassword, std::string_view verification) const;

  // After the dialog closed with OK: the administrator password becomes the first 9
  // characters of newPassword (empty clears it) and the settings file is saved. A password
  // CheckOk refuses throws EncodingError.
  bool Accept(std::string_view newPassword);

 private:
  ServerSettings& settings_;
  std::mutex& tableLock_;
  int codeTable_;
  std::function<bool()> save_;
};

}  // namespace till::hub
