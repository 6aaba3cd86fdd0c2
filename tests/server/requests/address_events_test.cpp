#include "server/requests/address_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till::hub {
namespace {

constexpr int64_t kT0 = 5'000'000;

struct Written {
  std::vector<std::string> lines;
  TAddressEvents events{[this](const std::string& line) { lines.push_back(line); }};
};

TEST(AddressEvents, AStormIsOneLineAtOnceThenOneCountAMinute) {
  Written w;
  for (int k = 0; k < 3000; ++k) w.events.Note("Wrong password from 10.0.0.7", kT0 + k * 20);
  // 3000 events over one minute: the first line, nothing more before the minute is over.
  w.events.Flush(kT0 + 59999);
  EXPECT_EQ(w.lines, std::vector<std::string>{"Wrong password from 10.0.0.7"});
  w.events.Flush(kT0 + 60000);
  ASSERT_EQ(w.lines.size(), 2u);
  EXPECT_EQ(w.lines[1], "Wrong password from 10.0.0.7 ... repeated 2999 times in the last minute");
  // It goes on: the next minute brings its own count, not a new first line.
  for (int k = 0; k < 10; ++k) w.events.Note("Wrong password from 10.0.0.7", kT0 + 61000 + k);
  w.events.Flush(kT0 + 120000);
  ASSERT_EQ(w.lines.size(), 3u);
  EXPECT_EQ(w.lines[2], "Wrong password from 10.0.0.7 ... repeated 10 times in the last minute");
  // A quiet minute: nothing to say, and the next event is news again.
  w.events.Flush(kT0 + 180000);
  EXPECT_EQ(w.events.Tracked(), 0u);
  w.events.Note("Wrong password from 10.0.0.7", kT0 + 181000);
  EXPECT_EQ(w.lines.back(), "Wrong password from 10.0.0.7");
  EXPECT_EQ(w.lines.size(), 4u);
}

TEST(AddressEvents, EachAddressAndEventKeepsItsOwnCount) {
  Written w;
  for (int k = 0; k < 4; ++k) {
    w.events.Note("Wrong password from 10.0.0.7", kT0 + k);
    w.events.Note("Wrong password from 10.0.0.8", kT0 + k);
  }
  w.events.Note("Client from 10.0.0.7 reset its connection", kT0 + 5);
  EXPECT_EQ(w.lines, (std::vector<std::string>{"Wrong password from 10.0.0.7", "Wrong password from 10.0.0.8",
                                               "Client from 10.0.0.7 reset its connection"}));
  // A stop writes what is counted so far, at once.
  w.events.Flush(kT0 + 10, true);
  ASSERT_EQ(w.lines.size(), 5u);
  EXPECT_NE(std::find(w.lines.begin(), w.lines.end(),
                      "Wrong password from 10.0.0.7 ... repeated 3 times in the last minute"),
            w.lines.end());
  EXPECT_NE(std::find(w.lines.begin(), w.lines.end(),
                      "Wrong password from 10.0.0.8 ... repeated 3 times in the last minute"),
            w.lines.end());
  EXPECT_EQ(w.events.Tracked(), 0u);
}

TEST(AddressEvents, AFloodOfAddressesStaysBounded) {
  Written w;
  for (int k = 0; k < 10000; ++k) w.events.Note("Wrong password from host " + std::to_string(k), kT0);
  EXPECT_LE(w.events.Tracked(), 4097u);
  EXPECT_LE(w.lines.size(), 4096u);
  w.events.Flush(kT0 + 60000);
  EXPECT_EQ(w.lines.back(), "Further events from other addresses ... repeated 5904 times in the last minute");
}

}  // namespace
}  // namespace till::hub
