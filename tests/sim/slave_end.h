#pragma once
// Test helper: the server's end of the simulator's line. Writes raw frames and reads the
// simulator's answers with deadlines.
#include <cstddef>
#include <string>
#include <string_view>

namespace till::test {

struct ReadBlockResult {
  std::string raw;   // every byte read, garbage before the block included
  std::string text;  // the block's data
  bool complete = false;
  bool good = false;
};

class SlaveEnd {
 public:
  SlaveEnd() = default;
  SlaveEnd(const SlaveEnd&) = delete;
  SlaveEnd& operator=(const SlaveEnd&) = delete;
  ~SlaveEnd();

  void Open(const std::string& path);
  void Close();
  int Fd() const { return fd_; }
  void Write(std::string_view bytes);
  // Reads until count bytes have come or the deadline passes; returns what came.
  std::string Read(std::size_t count, int timeoutMs);
  // Reads up to the end of the next block (its second CRC byte), or until the deadline.
  ReadBlockResult ReadBlock(int timeoutMs);
  // Waits for the line's hang-up; false when it did not come in time.
  bool WaitHangUp(int timeoutMs);

 private:
  int fd_ = -1;
};

}  // namespace till::test
