#pragma once
// --check-config: the settings are read already; this tries what they name: the queue file,
// Tillhub with the listener password, and the broker with TLS and its credentials. One line
// per check on `out`; true when all passed.
#include <ostream>

#include "bridge/bridge_config.h"
#include "bridge/bridge_paths.h"

namespace till::bridge {

bool CheckConfig(const BridgeConfig& config, const BridgePaths& paths, std::ostream& out);

}  // namespace till::bridge
