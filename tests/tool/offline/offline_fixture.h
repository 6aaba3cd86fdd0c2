#pragma once
// Shared pieces of the offline path tests: a folder with hand-made table command files.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tool/offline/text_lines.h"

namespace till::test {
using namespace till::prog;

inline std::filesystem::path MakeFile(const std::filesystem::path& folder, const std::string& name,
                                      const std::vector<std::string>& lines) {
  std::filesystem::create_directories(folder);
  const auto path = folder / name;
  WriteTextLines(path, lines);
  return path;
}

inline std::vector<std::string> Lines(const std::filesystem::path& path) { return ReadTextLines(path); }

}  // namespace till::test
