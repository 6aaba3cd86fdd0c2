#pragma once
// The receipt events of an ECR (message type '3'): which notification, if any, a receipt
// gives SET 1, and whether it ends the ECR's current document.
#include <cstdint>
#include <functional>
#include <string>

#include "server/requests/ecr_counters.h"

namespace till::hub {

using ReceiptNotify = std::function<void(uint8_t code, const std::string& text)>;

// b is the block with its type field already removed (F1;F2;F4;F5;...). Calls notify at most
// once. Returns false, touching no counter, when the receipt kind (F4) is not a number in
// -128..127; the caller treats that block as malformed.
bool ClassifyReceipt(std::string b, int n, EcrCounters& counters, const ReceiptNotify& notify);

}  // namespace till::hub
