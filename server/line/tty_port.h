#pragma once
// The POSIX side of the serial port: a raw 8N1 tty without flow control, DTR on, RTS off.
// The caller serialises the calls (the link's port lock); only the descriptor is read
// from other threads, for waiting.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace till::hub {

class TtyPort {
 public:
  enum class Wait { Timeout, Readable, Lost };

  TtyPort() = default;
  TtyPort(const TtyPort&) = delete;
  TtyPort& operator=(const TtyPort&) = delete;
  ~TtyPort();

  int Open(const std::string& path);  // 0, or the errno of the failure
  void Close();
  bool IsOpen() const { return fd_.load() >= 0; }
  int Fd() const { return fd_.load(); }

  int Configure(uint32_t speed);  // 0 or errno; any speed, through BOTHER
  int FlushInput();               // 0 or errno; pending output is never touched

  // Whether the device opens (without becoming the controlling terminal and without waiting
  // for a carrier) and is a terminal: how a port list tells a real serial port.
  static bool IsTerminal(const std::string& path);
  // Waits on the given descriptor until input comes, the line reports a hang-up or error,
  // or waitMs passes. Needs no lock: it only looks at the descriptor.
  static Wait WaitInput(int fd, int waitMs);
  // One non-blocking read: >0 bytes read; 0 when the line is gone (hang-up); -1 with errno.
  long Read(uint8_t* buf, std::size_t size);
  // Writes every byte (waiting while the driver buffer is full, at most waitMs in all) and then
  // waits until they have left. Returns 0 or errno; written tells how many bytes went out.
  int WriteAll(std::string_view bytes, std::size_t& written, int waitMs);

 private:
  std::atomic<int> fd_{-1};
};

// The read failures that mean the device is gone (a hang-up, a pulled adapter).
bool IsPortLostError(int err);

}  // namespace till::hub
