#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ticks.h"
#include "link_fixture.h"
#include "server/line/frames.h"

namespace till::test {
using namespace till::hub;
namespace {

using Noise = LinkOnPty;

// Arrival times of noise pairs seen within the time; any other byte fails the test.
std::vector<int64_t> NoisePairs(PtyLine& line, int ms) {
  std::vector<int64_t> arrivals;
  const int64_t end = TickMs() + ms;
  for (int64_t left = ms; left > 0; left = end - TickMs()) {
    const std::string got = line.Read(2, static_cast<int>(left));
    if (got.empty()) break;
    if (got != NoiseFrame()) {
      ADD_FAILURE() << "unexpected bytes on an idle line, " << got.size() << " bytes";
      break;
    }
    arrivals.push_back(TickMs());
  }
  return arrivals;
}

TEST_F(Noise, IdleLineGetsAPairAbout430msApartAndStopEndsIt) {
  EXPECT_EQ(line.ReadFor(150), "") << "no noise before StartNoise";
  link.StartNoise();
  std::string block;
  // GetBlock waits for a slow answer meanwhile: the noise must still get the port.
  ASSERT_TRUE(link.WriteFileCs(std::string()));
  std::vector<int64_t> arrivals;
  EcrScript watcher([&] { arrivals = NoisePairs(line, 1400); });
  EXPECT_EQ(link.GetBlock(block, 255, 1400), lrTimeOut);
  watcher.Join();
  ASSERT_GE(arrivals.size(), 3u);
  for (std::size_t i = 1; i < arrivals.size(); ++i) {
    const int64_t gap = arrivals[i] - arrivals[i - 1];
    EXPECT_GT(gap, 330) << "pair " << i;
    EXPECT_LT(gap, 900) << "pair " << i;
  }

  link.StopNoise();
  line.ReadFor(150);  // a pair may have been on its way
  EXPECT_EQ(line.ReadFor(600), "") << "noise after StopNoise";

  link.StartNoise();  // resumes after a stop
  EXPECT_EQ(line.Read(2, 1000), NoiseFrame());
}

TEST_F(Noise, StartRightAfterStopKeepsNoiseRunning) {
  link.StartNoise();
  EXPECT_EQ(line.Read(2, 1000), NoiseFrame());
  link.StopNoise();
  link.StartNoise();
  EXPECT_EQ(line.Read(2, 1000), NoiseFrame());
}

}  // namespace
}  // namespace till::test
