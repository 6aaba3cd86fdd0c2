#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"
#include "server/line/frames.h"
#include "server/line/noise_thread.h"

namespace till::test {
using namespace till::hub;
namespace {

using Noise = LinkOnPty;

constexpr int kPairWaitMs = 10000;  // only a failing test waits this long

// The link's own stamp of every write it starts while `running` holds: taken just before the
// bytes go out, so the gaps are the writer's, whatever delays the reading end sees.
class WriteStamps {
 public:
  explicit WriteStamps(const TSimpleComObject& link)
      : watcher_([this, &link] {
          int64_t last = link.LastWriteTick.load();
          for (bool more = true; more;) {
            more = running_;  // one more look after the stop: writes before it all count
            const int64_t tick = link.LastWriteTick.load();
            if (tick != last) {
              std::lock_guard lock(mutex_);
              stamps_.push_back(tick);
              last = tick;
            }
            if (more) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~WriteStamps() { Stop(); }
  std::vector<int64_t> Stop() {
    running_ = false;
    if (watcher_.joinable()) watcher_.join();
    std::lock_guard lock(mutex_);
    return stamps_;
  }

 private:
  std::atomic<bool> running_ = true;
  std::mutex mutex_;
  std::vector<int64_t> stamps_;
  std::thread watcher_;
};

TEST_F(Noise, IdleLineGetsAPairAbout430msApartAndStopEndsIt) {
  EXPECT_EQ(line.ReadFor(150), "") << "no noise before StartNoise";
  // The line is quiet from this write on, the base of GetBlock's wait.
  ASSERT_TRUE(link.WriteFileCs(std::string()));
  const int64_t quietFrom = link.LastWriteTick.load();
  WriteStamps writes(link);
  link.StartNoise();
  // GetBlock waits for a slow answer meanwhile: the noise must still get the port. The answer
  // comes once three pairs have.
  int pairs = 0;
  std::vector<int64_t> stamps;
  EcrScript ecr([&] {
    for (; pairs < 3; ++pairs) {
      const std::string got = line.Read(2, kPairWaitMs);
      if (got != NoiseFrame()) {
        ADD_FAILURE() << "pair " << pairs << ": " << got.size() << " other bytes on an idle line";
        break;
      }
    }
    stamps = writes.Stop();
    line.Write(EcrBlock("1;"));
  });
  std::string block;
  EXPECT_EQ(link.GetBlock(block, 255, kPairWaitMs + 5000), lrOK);
  EXPECT_EQ(block, "1;");
  ecr.Join();
  ASSERT_EQ(pairs, 3);
  // The pairs read, perhaps one more on its way.
  ASSERT_GE(stamps.size(), 3u) << ::testing::PrintToString(stamps);
  stamps.insert(stamps.begin(), quietFrom);
  for (std::size_t i = 1; i < stamps.size(); ++i) {
    const int64_t gap = stamps[i] - stamps[i - 1];
    EXPECT_GT(gap, TNoiseThread::kQuietMs) << "pair " << i;
    EXPECT_LT(gap, 900) << "pair " << i;
  }

  // A pair already on its way may still go out, no more: the thread suspends itself within its
  // period and stays so through several quiet times.
  link.StopNoise();
  WriteStamps afterStop(link);
  line.ReadFor(3 * (TNoiseThread::kQuietMs + TNoiseThread::kPeriodMs));
  EXPECT_LE(afterStop.Stop().size(), 1u) << "noise after StopNoise";

  link.StartNoise();  // resumes after a stop
  EXPECT_EQ(line.Read(2, kPairWaitMs), NoiseFrame());
}

TEST_F(Noise, StartRightAfterStopKeepsNoiseRunning) {
  link.StartNoise();
  EXPECT_EQ(line.Read(2, kPairWaitMs), NoiseFrame());
  link.StopNoise();
  link.StartNoise();
  EXPECT_EQ(line.Read(2, kPairWaitMs), NoiseFrame());
}

}  // namespace
}  // namespace till::test
