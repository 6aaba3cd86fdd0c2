/*
 * Keeps one exclusive flock on the lock file per copy; the held descriptor is the lock, so Release
 * and the destructor only close it.
 */
#include "server/shell/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace till::hub {

InstanceLock::~InstanceLock() { Release(); }

bool InstanceLock::Acquire(const std::filesystem::path& lockFile) {
  Release();
  const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::runtime_error("Cannot open " + lockFile.string() + ": " + std::strerror(errno));
  }
  // With LOCK_NB a lock held by another copy fails at once with EWOULDBLOCK, which is returned as
  // false rather than thrown.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return false;
    throw std::runtime_error("Cannot lock " + lockFile.string() + ": " + std::strerror(err));
  }
  fd_ = fd;
  return true;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  close(fd_);  // closing the last descriptor releases the lock
  fd_ = -1;
}

}  // namespace till::hub
