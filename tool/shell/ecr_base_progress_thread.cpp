/*
 * Turns a worker's exception into the text shown to the user: a socket error gets a heading for a
 * refused connection or another TCP failure above its own text.
 */
#include "tool/shell/ecr_base_progress_thread.h"

#include <cerrno>
#include <string>

#include "tool/link/block_socket.h"

namespace till::prog {

std::string TEcrBaseProgressThread::ErrorMessage(const std::exception& e) {
  if (const auto* sock = dynamic_cast<const EBlockSockException*>(&e)) {
    const char* heading = sock->ErrorCode() == ECONNREFUSED ? kNoConnectionText : kTcpErrorText;
    return std::string(heading) + "\r\n\r\n" + e.what();
  }
  return e.what();
}

}  // namespace till::prog
