/*
 * Parses long directory-listing lines into TFtpListEntry values and orders them for display.
 * ParseListingLine reads blank-separated words up to the date and takes the rest of the line as
 * the name; BuildListing drops lines that give no entry and groups the rest.
 */
#include "tool/offline/ftp_listing.h"

#include <charconv>

namespace till::prog {

namespace {

// The number of words before the size word; the three date words follow the size.
constexpr int kSkippedWords = 4;
constexpr int kDateWords = 3;

bool Blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string TFtpListEntry::TypeText() const {
  switch (kind) {
    case Kind::Folder: return "File Folder";
    case Kind::File: return "File";
    case Kind::Up: break;
  }
  return "";
}

// A line that ends before the eighth word, such as "total 12", gives nullopt. Example: "drwxr-xr-x
// 2 u g 4096 Jan 5 10:00 data" gives size 4096, modified "Jan 5 10:00", name "data", kind Folder.
// The name keeps any inner blanks.
std::optional<TFtpListEntry> ParseListingLine(const std::string& line) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  const int wanted = kSkippedWords + 1 + kDateWords;
  while (static_cast<int>(words.size()) < wanted) {
    while (pos < line.size() && Blank(line[pos])) ++pos;
    if (pos >= line.size()) return std::nullopt;
    const std::size_t start = pos;
    while (pos < line.size() && !Blank(line[pos])) ++pos;
    words.push_back(line.substr(start, pos - start));
  }
  while (pos < line.size() && Blank(line[pos])) ++pos;
  std::string name = line.substr(pos);
  while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
  if (name.empty() || name == ".") return std::nullopt;

  TFtpListEntry e;
  const std::string& size = words[kSkippedWords];
  // A size word that does not parse as a number gives 0.
  if (std::from_chars(size.data(), size.data() + size.size(), e.size).ec != std::errc()) e.size = 0;
  e.modified = words[5] + " " + words[6] + " " + words[7];
  e.name = name;
  // The kind comes from the name alone, not the permission word: any name containing ".." is Up,
  // any other dotted name is File.
  if (name.find("..") != std::string::npos) {
    e.kind = TFtpListEntry::Kind::Up;
  } else if (name.find('.') != std::string::npos) {
    e.kind = TFtpListEntry::Kind::File;
  } else {
    e.kind = TFtpListEntry::Kind::Folder;
  }
  return e;
}

// Three buckets filled in listing order, then joined. The RSP filter applies to files only; up and
// folder entries are always kept.
std::vector<TFtpListEntry> BuildListing(const std::vector<std::string>& lines, bool responseSetsOnly) {
  std::vector<TFtpListEntry> up, folders, files;
  for (const auto& line : lines) {
    auto e = ParseListingLine(line);
    if (!e) continue;
    switch (e->kind) {
      case TFtpListEntry::Kind::Up: up.push_back(*e); break;
      case TFtpListEntry::Kind::Folder: folders.push_back(*e); break;
      case TFtpListEntry::Kind::File:
        if (!responseSetsOnly || e->name.rfind("RSP", 0) == 0) files.push_back(*e);
        break;
    }
  }
  up.insert(up.end(), folders.begin(), folders.end());
  up.insert(up.end(), files.begin(), files.end());
  return up;
}

}  // namespace till::prog
