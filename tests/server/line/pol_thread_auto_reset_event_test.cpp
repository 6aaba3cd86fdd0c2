// The auto-reset event that hands a client's answer to the waiting poll thread.
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "common/ticks.h"
#include "server/line/auto_reset_event.h"

namespace till::hub {
namespace {

// Two Sets leave one signal: the first wait takes it, the next times out; Reset drops a pending
// signal.
TEST(PolThreadAutoResetEvent, ASignalWakesOneWaitAndIsConsumed) {
  AutoResetEvent event;
  EXPECT_EQ(event.WaitFor(0), WaitResult::wrTimeout);  // created non-signalled
  event.Set();
  event.Set();  // signals do not count up
  EXPECT_EQ(event.WaitFor(0), WaitResult::wrSignaled);
  EXPECT_EQ(event.WaitFor(0), WaitResult::wrTimeout);
  event.Set();
  event.Reset();
  EXPECT_EQ(event.WaitFor(0), WaitResult::wrTimeout);
}

// The setter may run before or after the wait starts, and the signal is kept either way; a stop
// request ends the wait with wrStopped far short of its 30 s.
TEST(PolThreadAutoResetEvent, WaitEndsOnSignalFromAnotherThreadOrOnStop) {
  AutoResetEvent event;
  std::jthread setter([&event] { event.Set(); });
  EXPECT_EQ(event.WaitFor(30000), WaitResult::wrSignaled);

  std::stop_source stop;
  const int64_t start = TickMs();
  std::jthread stopper([&stop] { stop.request_stop(); });
  EXPECT_EQ(event.WaitFor(30000, stop.get_token()), WaitResult::wrStopped);
  EXPECT_LT(TickMs() - start, 20000);
}

// With no signal, WaitFor returns only after its full time.
TEST(PolThreadAutoResetEvent, UnsignalledWaitLastsItsTime) {
  AutoResetEvent event;
  const int64_t start = TickMs();
  EXPECT_EQ(event.WaitFor(50), WaitResult::wrTimeout);
  EXPECT_GE(TickMs() - start, 50);
}

}  // namespace
}  // namespace till::hub
