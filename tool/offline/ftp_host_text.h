#pragma once
// The "Host:" text of the FTP settings names the server and, after a ":", a port other than 21
// ("ftp.example.com:2121", "[::1]:2121"). The GUI and tillprog-cli read it alike.
#include <cstdint>
#include <optional>
#include <string>

namespace till::prog {

class TFtpClient;

struct FtpHostText {
  std::string Host;              // without the port and without IPv6 brackets
  std::optional<uint16_t> Port;  // when the text names one
};

FtpHostText SplitFtpHostText(const std::string& hostText);

// Host, user and password into the client (port 21 unless the text names one).
void ApplyFtpAccess(TFtpClient& client, const std::string& hostText, const std::string& user,
                    const std::string& password);

}  // namespace till::prog
