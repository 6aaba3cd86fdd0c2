/*
 * Builds the text appended to socket error messages from an errno-style code.
 */
#include "server/requests/sock_exception.h"

#include <cstring>

namespace till::hub {

std::string SockErrorText(int err) {
  std::string text = std::strerror(err);
  if (text.size() > 1024) text.resize(1024);
  return std::to_string(err) + "\r\n" + text;
}

}  // namespace till::hub
