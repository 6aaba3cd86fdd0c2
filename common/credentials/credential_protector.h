#pragma once
// Credentials at rest: the settings file holds "enc1:" + base64(nonce || secretbox), sealed with
// a key that belongs to the user (a 0600 file under the user's configuration folder), so a copied
// INI file reveals nothing and another user's values cannot be read.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace till {

class CredentialProtector {
 public:
  static constexpr std::string_view kPrefix = "enc1:";

  // $XDG_CONFIG_HOME/tillprog/secret.key, or ~/.config/tillprog/secret.key.
  static std::filesystem::path DefaultKeyFile();

  explicit CredentialProtector(std::filesystem::path keyFile = DefaultKeyFile());

  // The stored form of a value; the key file is created (mode 0600) on first use. An empty
  // value stays empty: there is nothing to hide.
  std::string Protect(std::string_view clearText) const;
  // The clear text of a stored value. A value without the prefix is an older clear-text entry
  // and comes back as it is. nullopt when the value cannot be opened with this user's key
  // (no key, another key, damaged text).
  std::optional<std::string> Reveal(std::string_view stored) const;

  static bool IsProtected(std::string_view stored) { return stored.substr(0, kPrefix.size()) == kPrefix; }
  const std::filesystem::path& KeyFile() const { return keyFile_; }

 private:
  std::string LoadOrCreateKey() const;
  std::optional<std::string> LoadKey() const;

  std::filesystem::path keyFile_;
};

}  // namespace till
