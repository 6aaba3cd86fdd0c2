#pragma once
// The simulator's end of the ECR line: the master side of a new pseudo-terminal, or a real tty.
#include <cstdint>
#include <string>

namespace till::sim {

class PtyLine {
 public:
  PtyLine() = default;
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;
  ~PtyLine();  // closes the line and removes the symlink it made

  // A new pseudo-terminal. The line keeps one fd of the slave side open itself, so the master
  // never sees EIO while the server has its port closed. Throws std::system_error.
  void OpenPty(uint32_t speed);
  // A real tty in raw 8N1 mode at the speed. Throws std::system_error.
  void OpenDevice(const std::string& path, uint32_t speed);
  // The same kind of line again: a new pseudo-terminal (the symlink follows it) or the device.
  void Reopen();
  // Closes the master (or the device): the server's side then sees its port lost.
  void Close();

  // A symlink at this path always points at the current slave; empty = none. An existing
  // file that is not a symlink is not replaced (std::system_error EEXIST).
  void SetLinkPath(const std::string& path);

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }  // non-blocking; -1 when closed
  // The path the server opens: the slave of the pseudo-terminal, or the device.
  const std::string& SlavePath() const { return slavePath_; }
  const std::string& LinkPath() const { return linkPath_; }
  uint32_t Speed() const { return speed_; }

 private:
  void PointLink();

  int fd_ = -1;
  int slaveKeep_ = -1;
  bool isDevice_ = false;
  uint32_t speed_ = 0;
  std::string slavePath_;
  std::string linkPath_;
  bool linkMade_ = false;
};

}  // namespace till::sim
