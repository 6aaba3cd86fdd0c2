#pragma once
// Raw 8N1 mode on a tty at any speed (termios2 with BOTHER, so 14400 and 28800 work too).
#include <cstdint>

namespace till::sim {

// No echo, no line editing, no character translation, no flow control; reads return
// as soon as one byte is there. Speed 0 leaves the speed as it is. Throws std::system_error.
void SetRawTty(int fd, uint32_t speed);

}  // namespace till::sim
