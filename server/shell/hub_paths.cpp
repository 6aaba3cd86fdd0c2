/*
 * Chooses the folder a server keeps its files in: beside the executable, or a per-user
 * configuration folder for an installed program.
 */
#include "server/shell/hub_paths.h"

#include "common/program_files.h"

namespace till::hub {

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path DefaultHubHome(const std::string& name) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || !InstalledPrefix(exe)) return ExecutableFolder();
  const std::filesystem::path home = UserConfigFolder(name);
  // Only a folder created here is set to owner-only access. An existing one keeps its mode, and
  // the path is returned even when creation failed.
  if (std::filesystem::create_directories(home, ec)) {
    std::filesystem::permissions(home, std::filesystem::perms::owner_all, ec);
  }
  return home;
}

}  // namespace till::hub
