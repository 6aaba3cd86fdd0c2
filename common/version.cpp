/*
 * VersionNumber joins the four TILL_VERSION_ values with dots, and VersionText puts "v" before it.
 */
#include "common/version.h"

namespace till {

std::string VersionNumber() {
  return std::to_string(TILL_VERSION_MAJOR) + "." + std::to_string(TILL_VERSION_MINOR) + "." +
         std::to_string(TILL_VERSION_PATCH) + "." + std::to_string(TILL_VERSION_TWEAK);
}

std::string VersionText() { return "v" + VersionNumber(); }

}  // namespace till
