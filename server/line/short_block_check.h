#pragma once
// The acceptance check of the service tools (search, line test): only a short block, an ECR
// that is ready for a command, is taken. A longer block is an online request that no client
// can serve while the server is stopped; left unacknowledged, it stays on the ECR.
#include <cstddef>

#include "server/line/basic_communication_object.h"

namespace till::hub {

inline constexpr std::size_t kShortBlockLimit = 8;  // blocks shorter than this are taken

TBasicCommunicationObject::CheckBlockHandler ShortBlockCheck();

}  // namespace till::hub
