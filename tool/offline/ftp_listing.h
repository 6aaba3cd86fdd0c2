#pragma once
// The FTP browser's listing (TfrmFTPListing): entries made from the server's long listing
// lines, their kinds and the order they are shown in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace till::prog {

struct TFtpListEntry {
  enum class Kind { Up, Folder, File };
  Kind kind = Kind::File;
  int64_t size = 0;
  std::string modified;  // three words joined by blanks
  std::string name;

  // "File Folder" or "File" ("" for the up entry).
  std::string TypeText() const;
};

// One long listing line: four words skipped, the size, three date words, the rest the name.
// The kind follows the name: ".." up, a "." file, none a folder. nullopt for a line that
// holds no entry (a "total" line, too few words, the "." entry).
std::optional<TFtpListEntry> ParseListingLine(const std::string& line);

// Up entries first, then the folders, then the files, each in listing order; with
// responseSetsOnly only files whose name begins with "RSP" are kept.
std::vector<TFtpListEntry> BuildListing(const std::vector<std::string>& lines, bool responseSetsOnly);

}  // namespace till::prog
