#pragma once
// The "Host:" text of the FTP settings names the server and, after a ":", a port other than 21
// ("ftp.example.com:2121", "[::1]:2121").
#include <string>

namespace till {

class TFtpClient;

// Host, user and password into the client (port 21 unless the text names one).
void ApplyFtpAccess(TFtpClient& client, const std::string& hostText, const std::string& user,
                    const std::string& password);

}  // namespace till
