/*
 * Builds a port error's user text; only the first "%s" is replaced, and a pattern without one
 * stays as it is.
 */
#include "server/line/comm_error.h"

namespace till::hub {

ECommError::ECommError(std::string_view pattern, std::string_view name)
    : std::runtime_error(Format(pattern, name)) {}

std::string ECommError::Format(std::string_view pattern, std::string_view name) {
  std::string text(pattern);
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

}  // namespace till::hub
