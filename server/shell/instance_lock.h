#pragma once
// One copy of a program per home folder: an exclusive lock on <home>/<exe>.lock, held for the
// run and released by the system when the process ends, however it ends.
#include <filesystem>
#include <string>

namespace till::hub {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process now holds the lock; false when another copy holds it. Other
  // failures throw std::runtime_error with the path and the system's text.
  bool Acquire(const std::filesystem::path& lockFile);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace till::hub
