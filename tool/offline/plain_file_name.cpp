#include "tool/offline/plain_file_name.h"

#include "tool/offline/offline_error.h"

namespace till::prog {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == ".") return false;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  // Names also go out in FTP commands, where a CR or LF would end the command early.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return name.find("..") == std::string_view::npos;
}

const std::string& CheckPlainFileName(const std::string& name) {
  if (!IsPlainFileName(name)) {
    throw EOfflineError("Refused file name \"" + name + "\": only a plain file name is allowed");
  }
  return name;
}

}  // namespace till::prog
