/*
 * Splits the settings' host text into a host and an optional port, then copies host, port, user
 * and password into a TFtpClient. A port is taken only from a valid trailing number after the
 * single colon of a name, or after "]" of a bracketed IPv6 address; otherwise the text stays
 * whole.
 */
#include "tool/offline/ftp_host_text.h"

#include <algorithm>
#include <cctype>

#include "tool/offline/ftp_client.h"

namespace till::prog {

namespace {

// At most five digits, so stoul cannot overflow; values above 65535 are rejected by the caller.
bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 5 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

FtpHostText SplitFtpHostText(const std::string& hostText) {
  FtpHostText result{hostText, std::nullopt};
  std::string& host = result.Host;
  const auto colon = host.rfind(':');
  // One ":" (a name or IPv4 address) or "]:" after a bracketed IPv6 address; a bare IPv6
  // address has several and no port.
  const bool bracketed = !host.empty() && host.front() == '[';
  // Examples: "ftp.x:2121" gives "ftp.x" and 2121; "[::1]:21" gives "::1" and 21. "::1" has
  // several colons and stays whole, and "h:0" and "h:99999" keep the whole text as the host.
  if (colon != std::string::npos &&
      (bracketed ? colon > 0 && host[colon - 1] == ']' : host.find(':') == colon)) {
    const std::string tail = host.substr(colon + 1);
    if (AllDigits(tail) && std::stoul(tail) >= 1 && std::stoul(tail) <= 65535) {
      result.Port = static_cast<uint16_t>(std::stoul(tail));
      host.erase(colon);
    }
  }
  // Brackets are stripped even when no port follows: "[::1]" gives "::1".
  if (bracketed && host.size() >= 2 && host.back() == ']') host = host.substr(1, host.size() - 2);
  return result;
}

void ApplyFtpAccess(TFtpClient& client, const std::string& hostText, const std::string& user,
                    const std::string& password) {
  const FtpHostText text = SplitFtpHostText(hostText);
  client.Host = text.Host;
  client.Port = text.Port.value_or(21);
  client.Username = user;
  client.Password = password;
}

}  // namespace till::prog
