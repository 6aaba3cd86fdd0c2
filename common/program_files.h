#pragma once
// Where a program finds the files that belong to it. In the build tree (and in a folder
// installation) they lie beside the executable, as the programs always kept them. Installed
// under a prefix (the executable in <prefix>/bin with <prefix>/share beside it) the shipped
// files lie in <prefix>/share/<name>/, the manuals in <prefix>/share/doc/<package>/, and the
// files a program writes (settings, log, lock) in the user's configuration folder, since
// <prefix>/bin is not the user's to write.
#include <filesystem>
#include <optional>
#include <string_view>

namespace till {

// The prefix when the executable is installed under one, else nothing.
std::optional<std::filesystem::path> InstalledPrefix(const std::filesystem::path& executable);

// $XDG_CONFIG_HOME/<name>, else ~/.config/<name>.
std::filesystem::path UserConfigFolder(std::string_view name);

// The default home folder of a program: the executable's folder, or UserConfigFolder(name)
// when installed.
std::filesystem::path DefaultProgramHome(const std::filesystem::path& executable, std::string_view name);

// A path named like the executable (without extension) in the folder of its shipped files:
// "<dir>/tillhub" beside the executable, or "<prefix>/share/tillhub/tillhub" installed. The
// language files are this path with an extension.
std::filesystem::path ProgramDataBase(const std::filesystem::path& executable);

// The same for the manuals: "<prefix>/share/doc/<package>/<name>" installed.
std::filesystem::path ProgramDocBase(const std::filesystem::path& executable, std::string_view package);

}  // namespace till
