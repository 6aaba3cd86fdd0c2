#pragma once
// The receive state machine of an ECR line block: LF, data, CR, CRC high, CRC low.
// State 0 waits for LF (noise, preamble and stray bytes are swallowed), 1 takes data,
// 2 and 3 take the CRC bytes. After a finished block it waits for the next LF again.
#include <cstdint>
#include <string>

namespace till::hub {

class BlockReceiver {
 public:
  enum class Step {
    None,     // byte ignored while waiting for a block start
    Started,  // LF: a block (re)started, the text is empty
    Byte,     // a data, CR or CRC-high byte was taken
    Good,     // second CRC byte: the register is 0
    Bad,      // second CRC byte: the register is not 0
  };

  Step Feed(uint8_t b);
  // The data so far, or of the block just finished; not cut to any length.
  const std::string& Text() const { return text_; }
  int State() const { return state_; }
  void Reset();

 private:
  int state_ = 0;
  uint16_t reg_ = 0;
  std::string text_;
};

}  // namespace till::hub
