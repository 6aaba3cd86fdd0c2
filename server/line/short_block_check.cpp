/*
 * Builds the check handler that accepts only a block shorter than kShortBlockLimit bytes.
 */
#include "server/line/short_block_check.h"

namespace till::hub {

TBasicCommunicationObject::CheckBlockHandler ShortBlockCheck() {
  return [](TBasicCommunicationObject&, uint8_t, bool& accept, const std::string& block) {
    accept = block.size() < kShortBlockLimit;
  };
}

}  // namespace till::hub
