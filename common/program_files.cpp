/*
 * Chooses between two layouts: InstalledPrefix decides, and each other function picks the
 * installed path or the executable's folder from its answer.
 */
#include "common/program_files.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace till {

std::optional<std::filesystem::path> InstalledPrefix(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  // /usr/bin/tillhub gives /usr only if /usr/share is a folder; an error while checking counts as
  // not installed.
  if (folder.filename() != "bin") return std::nullopt;
  const std::filesystem::path prefix = folder.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(prefix / "share", ec)) return std::nullopt;
  return prefix;
}

std::filesystem::path UserConfigFolder(std::string_view name) {
  std::filesystem::path dir;
  // An empty variable counts as unset; without HOME the folder is the relative ".config".
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    dir = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".config";
  } else {
    dir = ".config";
  }
  return dir / std::string(name);
}

std::filesystem::path DefaultProgramHome(const std::filesystem::path& executable, std::string_view name) {
  if (InstalledPrefix(executable)) return UserConfigFolder(name);
  return executable.parent_path();
}

std::filesystem::path ProgramDataBase(const std::filesystem::path& executable) {
  // stem drops one extension: "tillhub.bin" gives "tillhub".
  const std::string stem = executable.stem().string();
  if (const auto prefix = InstalledPrefix(executable)) return *prefix / "share" / stem / stem;
  return executable.parent_path() / stem;
}

std::filesystem::path ProgramDocBase(const std::filesystem::path& executable, std::string_view package) {
  const std::string stem = executable.stem().string();
  if (const auto prefix = InstalledPrefix(executable)) {
    return *prefix / "share" / "doc" / std::string(package) / stem;
  }
  return executable.parent_path() / stem;
}

}  // namespace till
