/*
 * Drives a pseudo-terminal from its master side. The constructor opens and unlocks the master,
 * keeps the slave path open and makes the master non-blocking, so Write and Read never block in
 * write or read themselves. Instead they wait in poll: Write until every byte is out, Read until
 * it has the count or the deadline passes. Bytes and WithBadCrc build raw byte strings.
 */
#include "pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "common/ticks.h"

namespace till::test {

PtyLine::PtyLine() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  // grantpt and unlockpt must both succeed before the slave path can be opened; any failure throws
  // with the errno text.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error(std::string("pseudo-terminal: ") + std::strerror(errno));
  }
  slavePath_ = ::ptsname(master_);
  keeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (keeper_ < 0) throw std::runtime_error(std::string("slave: ") + std::strerror(errno));
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyLine::~PtyLine() {
  if (keeper_ >= 0) ::close(keeper_);
  CloseMaster();
}

void PtyLine::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  // Set to -1 so a destructor after an earlier CloseMaster closes nothing a second time.
  master_ = -1;
}

void PtyLine::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error(std::string("master write: ") + std::strerror(errno));
    } else {
      // Nothing was written (EAGAIN, EINTR or a zero count), so it waits up to 100 ms for room and
      // retries; Write has no overall deadline.
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    }
  }
}

std::string PtyLine::Read(std::size_t count, int timeoutMs) {
  std::string got;
  // The deadline is fixed once, so wake-ups without data do not stretch the wait.
  const int64_t deadline = TickMs() + timeoutMs;
  while (got.size() < count) {
    const int64_t left = deadline - TickMs();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    const std::size_t want = std::min(sizeof buf, count - got.size());
    const ssize_t n = ::read(master_, buf, want);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;  // the slave side has gone
    }
  }
  return got;
}

// The count is too large to reach, so only the time or a read error ends the read.
std::string PtyLine::ReadFor(int ms) { return Read(static_cast<std::size_t>(-1) / 2, ms); }

std::string Bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s.push_back(static_cast<char>(b));
  return s;
}

std::string WithBadCrc(std::string block) {
  // Flips the lowest bit of the last byte, so the block must not be empty.
  block.back() = static_cast<char>(block.back() ^ 0x01);
  return block;
}

}  // namespace till::test
