#pragma once
// Names that come from outside (CMD and RSP file lines, FTP listings) must name a file inside
// the folder at hand, never a path out of it, and hold no control character.
#include <string>
#include <string_view>

namespace till::prog {

bool IsPlainFileName(std::string_view name);
// Returns the name, or throws EOfflineError naming it.
const std::string& CheckPlainFileName(const std::string& name);

}  // namespace till::prog
