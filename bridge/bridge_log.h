#pragma once
// The bridge's log lines go to its log file and, one line each, to stdout (the journal when it
// runs as a service).
#include <string_view>

namespace till::bridge {

void BridgeLog(std::string_view text);

}  // namespace till::bridge
