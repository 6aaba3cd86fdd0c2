#pragma once
// Failures of the socket server that callers see: starting it and sending to a client.
#include <stdexcept>
#include <string>

namespace till::hub {

class ESockException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A send failed because the client reset or closed its connection; the server has already
// logged it for the client's address, so callers drop the client without logging again.
class ESockPeerGone : public ESockException {
 public:
  using ESockException::ESockException;
};

// The error text that follows a socket failure: the code in decimal, CR LF, and the system's
// message for it (at most 1024 characters).
std::string SockErrorText(int err);

}  // namespace till::hub
