/*
 * Reads the tty's termios2, clears all input, output and local processing, sets 8 data bits with
 * no parity and one stop bit, and, for a nonzero speed, sets any baud rate through BOTHER in both
 * directions.
 */
#include "sim/raw_tty.h"

// termios2 lives in the kernel header, which clashes with <termios.h>; this file uses it alone.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <system_error>

namespace till::sim {

void SetRawTty(int fd, uint32_t speed) {
  struct termios2 tio {};
  if (ioctl(fd, TCGETS2, &tio) != 0) {
    throw std::system_error(errno, std::generic_category(), "TCGETS2");
  }
  tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                        IXOFF | IXANY | INPCK);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  // A blocking read waits for at least one byte, with no timer.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (speed != 0) {
    // Both the output and the input speed fields are cleared before BOTHER is set, so the kernel
    // takes c_ispeed and c_ospeed as given.
    tio.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = speed;
    tio.c_ospeed = speed;
  }
  if (ioctl(fd, TCSETS2, &tio) != 0) {
    throw std::system_error(errno, std::generic_category(), "TCSETS2");
  }
}

}  // namespace till::sim
