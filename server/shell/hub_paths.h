#pragma once
// Where one server keeps its files: all in its home folder, named after the executable.
#include <filesystem>
#include <string>

namespace till::hub {

struct HubPaths {
  std::filesystem::path Home;
  std::string ExeName = "tillhubd";

  std::filesystem::path Ini() const { return Home / (ExeName + ".INI"); }
  std::filesystem::path Settings() const { return Home / (ExeName + ".STG"); }
  std::filesystem::path Lock() const { return Home / (ExeName + ".lock"); }
  std::filesystem::path Socket() const { return Home / (ExeName + ".sock"); }
};

// The folder of the running executable.
std::filesystem::path ExecutableFolder();
// The home without --home: the executable's folder, or for an installed program the user's
// configuration folder of that name (created, mode 0700, when missing).
std::filesystem::path DefaultHubHome(const std::string& name);

}  // namespace till::hub
