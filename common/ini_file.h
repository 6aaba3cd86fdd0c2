#pragma once
// INI files as the programs keep them: "[Section]" and "Key=Value" lines. Section and key
// names match without regard to case; a save writes every line back as it was, with changed
// values in place and new keys at the end of their section, so comments and unknown keys survive.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace till {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::filesystem::path path);

  // Reads the file; a missing file gives an empty INI. Other failures throw std::runtime_error
  // with the path and the system's text.
  void Load();
  void LoadFromString(std::string_view text);
  // Writes the file (CR LF lines) whole or not at all (common/file_replace.h).
  void Save() const;
  std::string ToString() const;

  const std::filesystem::path& Path() const { return path_; }

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def = {}) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);

 private:
  struct Line {
    std::string raw;      // the line as read, for anything that is not a key
    std::string section;  // set on section header lines
    std::string key;      // set on key lines
    std::string value;
    bool changed = false;  // written since loading: the line is formed anew from key and value
  };
  // Index of the key line, or -1; sectionEnd gets the index after the section's last key line
  // (-1 when the section does not exist).
  long Find(std::string_view section, std::string_view key, long* sectionEnd = nullptr) const;

  std::filesystem::path path_;
  std::vector<Line> lines_;
};

bool SameText(std::string_view a, std::string_view b);

}  // namespace till
