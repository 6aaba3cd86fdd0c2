#include "common/log_repeats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace till {
namespace {

constexpr int64_t kMinute = 60000;

// Offers the lines at the given times and returns what would reach the log.
std::vector<std::string> Offered(LogRepeats& r, const std::vector<std::pair<int64_t, std::string>>& lines) {
  std::vector<std::string> written;
  for (const auto& [at, text] : lines) {
    const LogRepeats::Outcome o = r.Offer(text, at);
    if (!o.summary.empty()) written.push_back(o.summary);
    if (o.write) written.push_back(text);
  }
  return written;
}

TEST(LogRepeats, ARunBecomesItsFirstLineAndACountWhenAnotherLineComes) {
  LogRepeats r(kMinute);
  const auto written =
      Offered(r, {{0, "a"}, {10, "reset"}, {20, "reset"}, {30, "reset"}, {40, "b"}, {50, "b"}});
  EXPECT_EQ(written,
            (std::vector<std::string>{"a", "reset", "reset ... repeated 2 times in the last minute", "b"}));
  // The open run of "b" is counted when the log closes.
  EXPECT_EQ(r.Flush(60, true), "b ... repeated 1 times in the last minute");
  EXPECT_EQ(r.Flush(70, true), "");
}

TEST(LogRepeats, AStormThatGoesOnIsOneCountAMinute) {
  LogRepeats r(kMinute);
  std::vector<std::pair<int64_t, std::string>> storm;
  for (int64_t t = 0; t < 3 * kMinute; t += 10) storm.emplace_back(t, "Client reset");
  const auto written = Offered(r, storm);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], "Client reset");
  EXPECT_EQ(written[1], "Client reset ... repeated 5999 times in the last minute");
  EXPECT_EQ(written[2], "Client reset ... repeated 6000 times in the last minute");
}

TEST(LogRepeats, FlushWritesTheCountOnlyOnceTheWindowIsOver) {
  LogRepeats r(kMinute);
  Offered(r, {{0, "x"}, {5, "x"}});
  EXPECT_EQ(r.Flush(kMinute - 1), "");
  EXPECT_EQ(r.Flush(kMinute), "x ... repeated 1 times in the last minute");
  EXPECT_EQ(r.Flush(2 * kMinute), "");
  // The same line long after: an ordinary line again.
  EXPECT_EQ(Offered(r, {{3 * kMinute, "x"}}), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace till
