#include "sim/pty_line.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "sim/raw_tty.h"

namespace till::sim {

namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

PtyLine::~PtyLine() {
  Close();
  if (linkMade_) ::unlink(linkPath_.c_str());
}

void PtyLine::OpenPty(uint32_t speed) {
  Close();
  isDevice_ = false;
  speed_ = speed;
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) ThrowErrno("posix_openpt");
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    const int err = errno;
    ::close(master);
    throw std::system_error(err, std::generic_category(), "grantpt/unlockpt");
  }
  char name[128];
  if (::ptsname_r(master, name, sizeof name) != 0) {
    const int err = errno;
    ::close(master);
    throw std::system_error(err, std::generic_category(), "ptsname_r");
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    const int err = errno;
    ::close(master);
    throw std::system_error(err, std::generic_category(), name);
  }
  try {
    // Raw on the slave side, where the line discipline sits: no echo back to the master and
    // no CR/LF translation until the server sets its own mode.
    SetRawTty(slave, speed);
  } catch (...) {
    ::close(slave);
    ::close(master);
    throw;
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  fd_ = master;
  slaveKeep_ = slave;
  slavePath_ = name;
  try {
    PointLink();
  } catch (...) {
    Close();
    throw;
  }
}

void PtyLine::OpenDevice(const std::string& path, uint32_t speed) {
  Close();
  isDevice_ = true;
  speed_ = speed;
  slavePath_ = path;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowErrno(path);
  try {
    SetRawTty(fd, speed);
  } catch (...) {
    ::close(fd);
    throw;
  }
  fd_ = fd;
  try {
    PointLink();
  } catch (...) {
    Close();
    throw;
  }
}

void PtyLine::Reopen() {
  if (isDevice_) {
    OpenDevice(slavePath_, speed_);
  } else {
    OpenPty(speed_);
  }
}

void PtyLine::Close() {
  CloseFd(fd_);
  CloseFd(slaveKeep_);
  // The device is gone, and so is its name, as when an adapter is pulled: a link left behind
  // would lead to whatever pseudo-terminal gets the old number next.
  if (linkMade_) ::unlink(linkPath_.c_str());
  linkMade_ = false;
}

void PtyLine::SetLinkPath(const std::string& path) {
  if (linkMade_ && path != linkPath_) ::unlink(linkPath_.c_str());
  linkMade_ = false;
  linkPath_ = path;
  if (IsOpen()) PointLink();
}

void PtyLine::PointLink() {
  if (linkPath_.empty()) return;
  struct stat st {};
  if (::lstat(linkPath_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    throw std::system_error(EEXIST, std::generic_category(), linkPath_);
  }
  // Made under a temporary name and renamed into place, so the path never names a half-made
  // link.
  const std::string temp = linkPath_ + ".new";
  ::unlink(temp.c_str());
  if (::symlink(slavePath_.c_str(), temp.c_str()) != 0) ThrowErrno(temp);
  if (::rename(temp.c_str(), linkPath_.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw std::system_error(err, std::generic_category(), linkPath_);
  }
  linkMade_ = true;
}

}  // namespace till::sim
