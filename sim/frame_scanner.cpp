/*
 * Runs the scanner one byte at a time, keeping run counts in its fields across calls so that a
 * frame split over several reads is still found.
 */
#include "sim/frame_scanner.h"

#include "server/line/frames.h"

namespace till::sim {

void FrameScanner::Reset() { *this = FrameScanner(); }

FrameScanner::Frame FrameScanner::Feed(uint8_t b, int& ecrNo) {
  const bool digit = b >= '0' && b <= '9';
  Frame frame = Frame::None;

  if (takeBytes_ >= 2 && digit) {
    if (digits_ == 0) {
      firstDigit_ = b - '0';
      digits_ = 1;
    } else {
      ecrNo = firstDigit_ * 10 + (b - '0');
      frame = Frame::Take;
      takeBytes_ = 0;
      digits_ = 0;
    }
  } else if (b == hub::kTake) {
    // A take byte that comes after one address digit starts the run over at one, so 11 11 3 11
    // needs one more 11 before digits count again.
    takeBytes_ = digits_ == 0 ? takeBytes_ + 1 : 1;
    digits_ = 0;
  } else {
    takeBytes_ = 0;
    digits_ = 0;
  }

  if (b == hub::kFree) {
    if (++freeBytes_ == 3) {
      freeBytes_ = 0;
      frame = Frame::Free;
    }
  } else {
    freeBytes_ = 0;
  }

  if (b == hub::kNoise) {
    if (++noiseBytes_ == 2) {
      noiseBytes_ = 0;
      frame = Frame::Noise;
    }
  } else {
    noiseBytes_ = 0;
  }
  return frame;
}

}  // namespace till::sim
