/*
 * Drives the server's end of the simulator's pseudo-terminal with non-blocking I/O and deadlines.
 * Read gathers raw bytes with poll, and ReadBlock passes them one at a time to a BlockReceiver
 * until it reports a good or bad block. WaitHangUp waits for the simulator to close its side. Open
 * must come first; Close resets the descriptor to -1, which the destructor and a second Open rely
 * on.
 */
#include "sim/slave_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include "server/line/block_receiver.h"
#include "sim/raw_tty.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;

namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The truncated remainder is rounded up by one, so 0.4 ms left gives a 1 ms poll instead of 0,
  // which would return at once; a passed deadline gives 0.
  return left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
}

}  // namespace

SlaveEnd::~SlaveEnd() { Close(); }

void SlaveEnd::Open(const std::string& path) {
  Close();
  // O_NONBLOCK keeps a read or write from hanging a test; O_NOCTTY keeps the terminal from
  // becoming the test's controlling terminal.
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), path);
  SetRawTty(fd_, 0);
}

void SlaveEnd::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SlaveEnd::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put < 0) {
      // A full buffer or a signal waits up to 100 ms for room, then retries what is left.
      if (errno == EAGAIN || errno == EINTR) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      throw std::system_error(errno, std::generic_category(), "write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

std::string SlaveEnd::Read(std::size_t count, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  while (got.size() < count) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) {
      if (Clock::now() >= deadline) break;
      continue;
    }
    char buf[256];
    const std::size_t want = std::min(sizeof buf, count - got.size());
    const ssize_t n = ::read(fd_, buf, want);
    if (n > 0) {
      got.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;  // hung up
    }
  }
  return got;
}

ReadBlockResult SlaveEnd::ReadBlock(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ReadBlockResult result;
  BlockReceiver receiver;
  while (!result.complete) {
    const std::string one = Read(1, MsLeft(deadline));
    if (one.empty()) break;
    result.raw += one;
    const auto step = receiver.Feed(static_cast<uint8_t>(one[0]));
    if (step == BlockReceiver::Step::Good || step == BlockReceiver::Step::Bad) {
      result.complete = true;
      result.good = step == BlockReceiver::Step::Good;
      result.text = receiver.Text();
    }
  }
  return result;
}

bool SlaveEnd::WaitHangUp(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, MsLeft(deadline));
    if (ready <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR)) return true;
    char buf[64];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    // A read returning EIO also counts as the hang-up; any data read here is discarded.
    if (n == 0 || (n < 0 && errno == EIO)) return true;
  }
}

}  // namespace till::test
