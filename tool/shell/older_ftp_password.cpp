/*
 * Converts between clear text and the older stored password form by exclusive or of each byte with
 * kOlderFtpPasswordByte; reading also checks the shape and gives nullopt for empty or valid UTF-8
 * input.
 */
#include "tool/shell/older_ftp_password.h"

#include "common/text_encoding.h"

namespace till::prog {

std::optional<std::string> ReadOlderFtpPassword(std::string_view stored) {
  if (stored.empty() || IsValidUtf8(stored)) return std::nullopt;
  std::string clear;
  clear.reserve(stored.size());
  for (const char c : stored) {
    const auto decoded = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ kOlderFtpPasswordByte);
    // Any byte below 0x80, or a result outside printable ASCII, means the value is not in this
    // form.
    if (static_cast<unsigned char>(c) < 0x80 || decoded < 0x20 || decoded > 0x7E) return std::nullopt;
    clear += static_cast<char>(decoded);
  }
  return clear;
}

std::string OlderFtpPasswordForm(std::string_view clearText) {
  std::string stored;
  stored.reserve(clearText.size());
  for (const char c : clearText)
    stored += static_cast<char>(static_cast<unsigned char>(c) ^ kOlderFtpPasswordByte);
  return stored;
}

}  // namespace till::prog
