/*
 * Implements whole-file replacement. The FileReplacer constructor resolves a symlinked target,
 * opens "<target>.tmp" and sets its mode. Write appends to that file, and Commit syncs it, closes
 * it, renames it over the target and syncs the folder. A failure before the rename removes the
 * temporary file, through Fail or the destructor.
 */
#include "common/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace till {
namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  const auto dir = path.parent_path();
  // A bare file name has an empty parent, so the current folder is synced instead.
  return dir.empty() ? std::filesystem::path(".") : dir;
}

// Writing through a symlink replaces what it points to, as writing into it would.
std::filesystem::path ResolveTarget(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  auto resolved = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : resolved;
}

}  // namespace

std::string FileWriteErrorText(const std::filesystem::path& path, int err) {
  return "Cannot write file \"" + path.string() + "\": " + std::strerror(err);
}

EFileWriteError::EFileWriteError(const std::filesystem::path& path, int err)
    : std::runtime_error(FileWriteErrorText(path, err)) {}

FileReplacer::FileReplacer(const std::filesystem::path& path, std::optional<mode_t> mode)
    : target_(ResolveTarget(path)) {
  temp_ = target_;
  temp_ += ".tmp";
  // A leftover of a write that crashed is simply overwritten: one name per file.
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode.value_or(0666));
  if (fd_ < 0) throw EFileWriteError(target_, errno);
  struct stat old {};
  mode_t wanted = 0;
  if (mode) {
    wanted = *mode;
  } else if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    wanted = old.st_mode & 07777;
  } else {
    return;  // a new file: the mode of the open, less the umask
  }
  if (::fchmod(fd_, wanted) != 0) Fail(errno);
}

FileReplacer::~FileReplacer() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temp_.c_str());
}

void FileReplacer::Fail(int err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  throw EFileWriteError(target_, err);
}

void FileReplacer::Write(std::string_view bytes) {
  if (fd_ < 0) throw EFileWriteError(target_, EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : EIO);
    bytes.remove_prefix(std::size_t(n));
  }
}

void FileReplacer::Commit() {
  if (fd_ < 0) throw EFileWriteError(target_, EBADF);
  if (::fsync(fd_) != 0) Fail(errno);
  // fd_ is cleared before close, so a failing close is not followed by a second close in Fail or
  // the destructor.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) Fail(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail(errno);
  // Once renamed, the replace has happened: committed_ stops the destructor from unlinking the
  // temporary name, and a later folder-sync failure still throws although the new contents are in
  // place.
  committed_ = true;
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throw EFileWriteError(target_, errno);
  const bool synced = ::fsync(dir) == 0;
  const int err = errno;
  ::close(dir);
  if (!synced) throw EFileWriteError(target_, err);
}

void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<mode_t> mode) {
  FileReplacer file(path, mode);
  file.Write(bytes);
  file.Commit();
}

}  // namespace till
