// termios2 (asm/termbits.h) sets 14400 and 28800 baud, which have no Bnnnn constant; it clashes
// with <termios.h>, so this file does everything through ioctl and never includes that header.
#include "server/line/tty_port.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "common/ticks.h"

namespace till::hub {

TtyPort::~TtyPort() { Close(); }

int TtyPort::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  // No second open of the same device while we hold it.
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
    const int err = errno;
    ::close(fd);
    return err;
  }
  fd_.store(fd);
  return 0;
}

void TtyPort::Close() {
  const int fd = fd_.exchange(-1);
  if (fd >= 0) ::close(fd);
}

int TtyPort::Configure(uint32_t speed) {
  const int fd = fd_.load();
  if (fd < 0) return EBADF;
  struct termios2 tio {};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return errno;
  tio.c_iflag = IGNBRK;  // binary: no translation, no parity check, no XON/XOFF
  tio.c_oflag = 0;
  tio.c_lflag = 0;
  tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | CS8 | CREAD | CLOCAL;
  tio.c_ispeed = speed;
  tio.c_ospeed = speed;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::ioctl(fd, TCSETS2, &tio) != 0) return errno;
  // Pseudo-terminals and some adapters have no modem lines; that is no failure.
  int dtr = TIOCM_DTR;
  if (::ioctl(fd, TIOCMBIS, &dtr) != 0 && errno != ENOTTY && errno != EINVAL) return errno;
  int rts = TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIC, &rts) != 0 && errno != ENOTTY && errno != EINVAL) return errno;
  return 0;
}

int TtyPort::FlushInput() {
  const int fd = fd_.load();
  if (fd < 0) return EBADF;
  return ::ioctl(fd, TCFLSH, TCIFLUSH) == 0 ? 0 : errno;
}

bool TtyPort::IsTerminal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios2 t{};
  const bool isTerminal = ::ioctl(fd, TCGETS2, &t) == 0;
  ::close(fd);
  return isTerminal;
}

TtyPort::Wait TtyPort::WaitInput(int fd, int waitMs) {
  if (fd < 0) return Wait::Lost;
  pollfd p{fd, POLLIN, 0};
  const int n = ::poll(&p, 1, waitMs < 0 ? 0 : waitMs);
  if (n <= 0) return Wait::Timeout;               // EINTR counts as an empty wait
  if (p.revents & POLLIN) return Wait::Readable;  // bytes before a hang-up still count
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return Wait::Lost;
  return Wait::Timeout;
}

long TtyPort::Read(uint8_t* buf, std::size_t size) {
  const int fd = fd_.load();
  if (fd < 0) {
    errno = EBADF;
    return -1;
  }
  return static_cast<long>(::read(fd, buf, size));
}

int TtyPort::WriteAll(std::string_view bytes, std::size_t& written, int waitMs) {
  written = 0;
  const int fd = fd_.load();
  if (fd < 0) return EBADF;
  const int64_t giveUp = TickMs() + waitMs;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return errno;
    const int64_t left = giveUp - TickMs();
    if (left <= 0) return EAGAIN;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return errno;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return EIO;
  }
  // Like a synchronous write on the original platform: return once the bytes have left.
  if (::ioctl(fd, TCSBRK, 1) != 0) return errno;
  return 0;
}

bool IsPortLostError(int err) { return err == EIO || err == ENXIO || err == ENODEV; }

}  // namespace till::hub
