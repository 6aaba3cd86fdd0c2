/*
 * Feeds byte strings into a FrameScanner one byte at a time and checks which frames it reports.
 * For take frames it also checks which ECR number it read from the two digits that follow. Each
 * case runs on a fresh scanner, so no state carries from one case to the next.
 */
#include "sim/frame_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till::sim {
namespace {

struct Seen {
  FrameScanner::Frame frame;
  int ecrNo;
  bool operator==(const Seen&) const = default;
};

// Records only the bytes on which Feed returned a frame other than None. ecrNo is reset to -1
// before every byte, so frames that set no number show -1, as the Free and Noise expectations do.
std::vector<Seen> Scan(const std::string& bytes) {
  FrameScanner scanner;
  std::vector<Seen> seen;
  for (const char c : bytes) {
    int ecrNo = -1;
    const auto frame = scanner.Feed(static_cast<uint8_t>(c), ecrNo);
    if (frame != FrameScanner::Frame::None) seen.push_back({frame, ecrNo});
  }
  return seen;
}

TEST(FrameScanner, PicksFramesOutOfTheByteStream) {
  using F = FrameScanner::Frame;
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Seen> expected;
    // clang-format off
  } cases[] = {
      {"take 07", "\x11\x11" "07", {{F::Take, 7}}},
      {"take 99 after a third 11", "\x11\x11\x11" "99", {{F::Take, 99}}},
      {"two takes back to back", "\x11\x11" "05\x11\x11" "42", {{F::Take, 5}, {F::Take, 42}}},
      {"single 11 is no take", "\x11" "05", {}},
      {"digit interrupted", "\x11\x11" "0\xFF" "5", {}},
      {"11 after one digit restarts", "\x11\x11" "3\x11\x11" "12", {{F::Take, 12}}},
      {"free frame with preamble", "\xFF\xFF\x13\x13\x13\xFF\xFF", {{F::Free, -1}}},
      {"two 13 are no free frame", "\x13\x13\xFF\x13", {}},
      {"noise pairs", "\xFE\xFE\xFE\xFE\xFE", {{F::Noise, -1}, {F::Noise, -1}}},
      {"ack bytes are no frame", "\xFF\x06\xFF\x15", {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(Scan(c.bytes), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace till::sim
