#pragma once
// A private folder under the system's temporary directory for targets that read real files. One
// per process, emptied of what the last input left and removed when the process ends.
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz_support.h"

namespace till::fuzz {

inline const std::filesystem::path& FuzzFolder() {
  // Never destroyed: the exit handler that removes it runs after static destructors would.
  static const std::filesystem::path* folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "till-fuzz-XXXXXX").string();
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    auto* made = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ignored;  // nothing to report to at exit
      std::filesystem::remove_all(FuzzFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

// The folder, emptied.
inline const std::filesystem::path& CleanFuzzFolder() {
  const auto& folder = FuzzFolder();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  return folder;
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  FUZZ_CHECK(out.good());
}

// The names of the entries of a folder.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace till::fuzz
