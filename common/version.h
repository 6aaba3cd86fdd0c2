#pragma once
#include <string>

namespace till {

// "v" + major.minor.release.build of the programs, as the server reports it.
std::string VersionText();
// "major.minor.release.build" for --version.
std::string VersionNumber();

}  // namespace till
