/*
 * Takes bytes one at a time, finds a block start, collects the text and runs every byte after the
 * LF through the CRC register.
 */
#include "server/line/block_receiver.h"

#include "server/line/block_crc.h"
#include "server/line/frames.h"

namespace till::hub {

void BlockReceiver::Reset() {
  state_ = 0;
  reg_ = 0;
  text_.clear();
}

BlockReceiver::Step BlockReceiver::Feed(uint8_t b) {
  switch (state_) {
    case 0:
      if (b != kLF) return Step::None;
      text_.clear();
      reg_ = 0;
      state_ = 1;
      return Step::Started;
    case 1:
      if (b == kLF) {  // a new block begins inside the old one
        text_.clear();
        reg_ = 0;
        return Step::Started;
      }
      Crc16Step(reg_, b);
      // The CR goes into the CRC but not into the text.
      if (b == kCR) {
        state_ = 2;
      } else {
        text_.push_back(static_cast<char>(b));
      }
      return Step::Byte;
    case 2:
      Crc16Step(reg_, b);
      state_ = 3;
      return Step::Byte;
    default:
      Crc16Step(reg_, b);
      state_ = 0;
      // Good only when the two CRC bytes bring the register to 0; either way the next byte waits
      // for an LF.
      return reg_ == 0 ? Step::Good : Step::Bad;
  }
}

}  // namespace till::hub
