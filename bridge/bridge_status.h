#pragma once
// What "tillhub-bridge status" prints: whether a bridge runs on this home, the queue length,
// the last event and the state of both connections, read from the queue file.
#include <string>

#include "bridge/bridge_paths.h"

namespace till::bridge {

// The text, or a QueueError when the queue cannot be read.
std::string StatusText(const BridgePaths& paths, bool running);

}  // namespace till::bridge
