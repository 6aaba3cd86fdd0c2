#pragma once
// Failures of the socket server that callers see: starting it and sending to a client.
#include <stdexcept>
#include <string>

namespace till {

class ESockException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error text that follows a socket failure: the code in decimal, CR LF, and the system's
// message for it (at most 1024 characters).
std::string SockErrorText(int err);

}  // namespace till
