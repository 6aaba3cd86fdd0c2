#pragma once
// Files a user owns are replaced whole or not at all: the new contents go to a temporary file
// beside the old one ("<name>.tmp"), are synced to the disk and renamed over it, and the folder
// is synced so the rename itself survives a crash. A failed write leaves the old file as it was
// and no temporary file behind.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace till {

// Every failure of a replace, with one text: Cannot write file "PATH": <system error>.
class EFileWriteError : public std::runtime_error {
 public:
  EFileWriteError(const std::filesystem::path& path, int err);
};

// The text of EFileWriteError.
std::string FileWriteErrorText(const std::filesystem::path& path, int err);

// A replace written in pieces (a download, say). The temporary file is created at once; Commit
// puts it in place; without Commit the destructor removes it and the old file stays.
// A symlinked path stays a symlink: the file it points to is replaced. The new file keeps the
// old one's permission bits, or gets `mode` when one is given, or the usual ones for a new file.
class FileReplacer {
 public:
  explicit FileReplacer(const std::filesystem::path& path, std::optional<mode_t> mode = {});
  ~FileReplacer();
  FileReplacer(const FileReplacer&) = delete;
  FileReplacer& operator=(const FileReplacer&) = delete;

  void Write(std::string_view bytes);
  // Sync, rename, sync the folder. Throws EFileWriteError; the old file stays then.
  void Commit();

  const std::filesystem::path& Target() const { return target_; }
  const std::filesystem::path& TempPath() const { return temp_; }

 private:
  [[noreturn]] void Fail(int err);

  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// The whole contents at once.
void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         std::optional<mode_t> mode = {});

}  // namespace till
