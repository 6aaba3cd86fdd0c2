/*
 * Keeps an INI file as a list of lines, each with its raw text plus the section name, or the key
 * and value, parsed from it, so lines left unedited are written back as read. Reads go through
 * Find, which scans all lines and matches names case-insensitively in ASCII. A write changes a
 * found line in place, or adds a new line after the section's last key, or adds a new section at
 * the end. ToString joins the lines with CRLF, and Save replaces the file whole.
 */
#include "common/ini_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/file_replace.h"
#include "common/numbers.h"
#include "common/trim.h"

namespace till {
namespace {

// ASCII-only lower-casing: any other byte, such as a code-page letter, must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

void IniFile::Load() {
  lines_.clear();
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    // A missing file loads as empty, so reads return their defaults; other open failures throw.
    if (errno == ENOENT) return;
    throw std::runtime_error("Cannot read " + path_.string() + ": " + std::strerror(errno));
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  LoadFromString(buffer.str());
}

void IniFile::LoadFromString(std::string_view text) {
  lines_.clear();
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view raw = text.substr(pos, eol - pos);
    // Both LF and CRLF line ends are accepted; ToString writes CRLF back.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    pos = eol + 1;

    Line line{std::string(raw), {}, {}, {}, false};
    const std::string_view t = TrimBlanks(raw);
    // A line is a section header or a key=value pair; comments, blank lines and lines without '='
    // (or starting with it) keep only their raw text.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      line.section = std::string(TrimBlanks(t.substr(1, t.size() - 2)));
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
      const std::size_t eq = t.find('=');
      if (eq != std::string_view::npos && eq > 0) {
        line.key = std::string(TrimBlanks(t.substr(0, eq)));
        line.value = std::string(TrimBlanks(t.substr(eq + 1)));
      }
    }
    lines_.push_back(std::move(line));
  }
}

std::string IniFile::ToString() const {
  std::string out;
  for (const Line& l : lines_) {
    // Only lines that a write changed are rebuilt as key=value, which drops their original
    // spacing.
    if (l.changed) {
      out += l.key + "=" + l.value;
    } else {
      out += l.raw;
    }
    out += "\r\n";
  }
  return out;
}

void IniFile::Save() const { ReplaceFileContents(path_, ToString()); }

long IniFile::Find(std::string_view section, std::string_view key, long* sectionEnd) const {
  bool inSection = false;
  long found = -1;
  long end = -1;
  for (long i = 0; i < static_cast<long>(lines_.size()); ++i) {
    const Line& l = lines_[static_cast<std::size_t>(i)];
    if (!l.section.empty()) {
      inSection = SameText(l.section, section);
      // end becomes the line after the header or after the section's last key, which is where
      // WriteString inserts a new key; a repeated section continues the same search.
      if (inSection && end < 0) end = i + 1;
      continue;
    }
    if (!inSection || l.key.empty()) continue;
    end = i + 1;
    // When a key appears twice, the first one wins.
    if (found < 0 && !key.empty() && SameText(l.key, key)) found = i;
  }
  if (sectionEnd) *sectionEnd = end;
  return found;
}

bool IniFile::SectionExists(std::string_view section) const {
  long end = -1;
  Find(section, {}, &end);
  return end >= 0;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key) >= 0;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const long i = Find(section, key);
  return i < 0 ? std::string(def) : lines_[static_cast<std::size_t>(i)].value;
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  const long i = Find(section, key);
  return i < 0 ? def : ReadIntDef(lines_[static_cast<std::size_t>(i)].value, def);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  long end = -1;
  const long i = Find(section, key, &end);
  if (i >= 0) {
    Line& l = lines_[static_cast<std::size_t>(i)];
    // Writing the value a line already holds leaves changed false, so its raw text is kept.
    l.changed = l.changed || l.value != value;
    l.value = std::string(value);
    return;
  }
  Line line{{}, {}, std::string(key), std::string(value), true};
  if (end < 0) {
    // A blank line separates the new section from a last line that has text.
    if (!lines_.empty() && !TrimBlanks(lines_.back().raw).empty()) lines_.push_back(Line{});
    lines_.push_back(Line{"[" + std::string(section) + "]", std::string(section), {}, {}, false});
    lines_.push_back(std::move(line));
  } else {
    lines_.insert(lines_.begin() + end, std::move(line));
  }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

}  // namespace till
