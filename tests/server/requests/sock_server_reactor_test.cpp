// The event loop under the socket server: fd watches, timers, posted work, stopping.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/ticks.h"
#include "server/requests/reactor.h"

namespace till::hub {
namespace {

constexpr int kWaitMs = 10000;

class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2");
  }
  ~Pipe() {
    CloseRead();
    if (fds_[1] >= 0) ::close(fds_[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int r() const { return fds_[0]; }
  int w() const { return fds_[1]; }
  void Put() { ASSERT_EQ(::write(fds_[1], "x", 1), 1); }
  void CloseRead() {
    if (fds_[0] >= 0) ::close(fds_[0]);
    fds_[0] = -1;
  }
  void ForgetWrite() { fds_[1] = -1; }  // the test closed it

 private:
  int fds_[2] = {-1, -1};
};

class ReactorTest : public ::testing::Test {
 protected:
  ReactorTest() : loop_([this] { reactor.Run(); }) {
    // Until the loop runs, Invoke would run things in this thread instead.
    std::promise<void> up;
    reactor.Post([&] { up.set_value(); });
    up.get_future().wait();
  }
  ~ReactorTest() override {
    reactor.Stop();
    if (loop_.joinable()) loop_.join();
  }
  // What callbacks record, with a wait for it.
  void Note(const std::string& what) {
    {
      std::lock_guard guard(lock_);
      notes_.push_back(what);
    }
    changed_.notify_all();
  }
  bool WaitNotes(std::size_t n) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(kWaitMs), [&] { return notes_.size() >= n; });
  }
  std::vector<std::string> Notes() {
    std::lock_guard guard(lock_);
    return notes_;
  }
  void Settle() {
    reactor.Invoke([] {});
    reactor.Invoke([] {});
  }

  Reactor reactor;

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> notes_;
  std::thread loop_;
};

TEST_F(ReactorTest, PostedWorkRunsInTheLoopThreadInOrder) {
  std::thread::id seen;
  reactor.Invoke([&] { seen = std::this_thread::get_id(); });
  EXPECT_NE(seen, std::this_thread::get_id());
  std::vector<std::thread::id> threads(3);
  for (int k = 0; k < 3; ++k) {
    reactor.Post([&, k] {
      threads[static_cast<std::size_t>(k)] = std::this_thread::get_id();
      Note("post " + std::to_string(k));
    });
  }
  ASSERT_TRUE(WaitNotes(3));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"post 0", "post 1", "post 2"}));
  Settle();
  for (const auto& id : threads) EXPECT_EQ(id, seen);
}

TEST_F(ReactorTest, InvokeRethrowsAndRunsInlineInsideTheLoop) {
  EXPECT_THROW(reactor.Invoke([] { throw std::invalid_argument("bad"); }), std::invalid_argument);
  bool inner = false;
  reactor.Invoke([&] {
    EXPECT_TRUE(reactor.InLoopThread());
    reactor.Invoke([&] { inner = true; });  // would deadlock if it queued
  });
  EXPECT_TRUE(inner);
  EXPECT_FALSE(reactor.InLoopThread());
  // A failing posted function is logged and the loop goes on.
  reactor.Post([] { throw std::runtime_error("posted failure"); });
  reactor.Post([&] { Note("after"); });
  EXPECT_TRUE(WaitNotes(1));
}

TEST_F(ReactorTest, WatchesReportReadableAndWritableUntilRemoved) {
  Pipe p;
  std::atomic<int> readable{0}, writable{0};
  reactor.Add(p.r(), true, false, [&](short ev) {
    if (ev & Reactor::kReadable) {
      char c;
      while (::read(p.r(), &c, 1) == 1) {
      }
      ++readable;
      Note("read");
    }
  });
  p.Put();
  ASSERT_TRUE(WaitNotes(1));
  reactor.Add(p.w(), false, false, [&](short ev) {
    if (ev & Reactor::kWritable) {
      ++writable;
      reactor.Modify(p.w(), false, false);  // once is enough
      Note("write");
    }
  });
  Settle();
  EXPECT_EQ(writable, 0);  // no interest, no event
  reactor.Modify(p.w(), false, true);
  ASSERT_TRUE(WaitNotes(2));
  EXPECT_EQ(writable, 1);

  reactor.Remove(p.r());
  p.Put();
  Settle();
  EXPECT_EQ(readable, 1);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"read", "write"}));
  reactor.Remove(p.w());
}

TEST_F(ReactorTest, AClosedPeerComesAsHangUpWithoutBeingAsked) {
  // Neither end asks for anything; closing the other end must still reach the watcher, and as
  // a hang-up, not as data to read or room to write.
  struct Case {
    const char* name;
    bool watchReadEnd;  // else the write end is watched and the read end closed
  };
  for (const Case& c : {Case{"writer gone", true}, Case{"reader gone", false}}) {
    SCOPED_TRACE(c.name);
    Pipe p;
    const int watched = c.watchReadEnd ? p.r() : p.w();
    std::promise<short> got;
    std::atomic<bool> once{false};
    reactor.Add(watched, false, false, [&](short ev) {
      if (!once.exchange(true)) got.set_value(ev);
    });
    if (c.watchReadEnd) {
      ::close(p.w());
      p.ForgetWrite();
    } else {
      p.CloseRead();
    }
    auto future = got.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
    EXPECT_EQ(future.get(), Reactor::kHangUp);
    reactor.Invoke([&] { reactor.Remove(watched); });
  }
}

TEST_F(ReactorTest, AWatchRemovedDuringARoundGetsNoStaleEvent) {
  // Both pipes are readable in the same round; whichever callback runs first removes the other
  // and closes its fd. The other must then get nothing, also when its fd number is reused.
  Pipe a, b;
  std::vector<std::unique_ptr<Pipe>> reused;
  std::atomic<int> calls{0};
  std::atomic<int> reusedCalls{0};
  auto first = [&](Pipe& self, Pipe& other) {
    return [&](short) {
      char c;
      while (::read(self.r(), &c, 1) == 1) {
      }
      if (++calls > 1) return;
      reactor.Remove(other.r());
      other.CloseRead();
      auto fresh = std::make_unique<Pipe>();
      reactor.Add(fresh->r(), true, false, [&](short) { ++reusedCalls; });
      reused.push_back(std::move(fresh));
    };
  };
  std::promise<void> added;
  reactor.Post([&] {
    reactor.Add(a.r(), true, false, first(a, b));
    reactor.Add(b.r(), true, false, first(b, a));
    a.Put();
    b.Put();
    added.set_value();
  });
  added.get_future().wait();
  Settle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reusedCalls, 0);
  reactor.Invoke([&] {
    reactor.Remove(a.r());
    reactor.Remove(b.r());
    for (const auto& pipe : reused) reactor.Remove(pipe->r());
  });
}

TEST_F(ReactorTest, TimersFireOnceOrPeriodicallyUntilCancelled) {
  const int64_t t0 = TickMs();
  std::vector<int64_t> periodic;
  int64_t once = 0;
  std::atomic<int> onceCount{0};
  reactor.AddTimer(50, 0, [&] {
    once = TickMs();
    ++onceCount;
    Note("once");
  });
  Reactor::TimerId tick = 0;
  tick = reactor.AddTimer(20, 20, [&] {
    periodic.push_back(TickMs());
    if (periodic.size() == 4) Note("four ticks");
  });
  ASSERT_TRUE(WaitNotes(2));
  reactor.Invoke([&] { reactor.CancelTimer(tick); });
  std::size_t ticks = 0;
  reactor.Invoke([&] { ticks = periodic.size(); });
  // Lower bounds are the protocol's; upper bounds are generous for a loaded machine.
  reactor.Invoke([&] {
    EXPECT_GE(once - t0, 50);
    // The ticks keep their schedule: tick k is never early, even when one before came late.
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_GE(periodic[k] - t0, static_cast<int64_t>(20 * (k + 1))) << "tick " << k;
    }
    EXPECT_LT(periodic[3] - t0, 5000);
  });
  // A cancelled timer stays quiet; a one-shot timer fired once.
  std::promise<void> later;
  reactor.AddTimer(100, 0, [&] { later.set_value(); });
  ASSERT_EQ(later.get_future().wait_for(std::chrono::milliseconds(kWaitMs)), std::future_status::ready);
  reactor.Invoke([&] { EXPECT_EQ(periodic.size(), ticks); });
  EXPECT_EQ(onceCount, 1);
}

TEST(ReactorStop, StopEndsRunAndWorkPostedMeanwhileStillRuns) {
  Reactor reactor;
  std::atomic<bool> ran{false};
  reactor.Post([&] {
    reactor.Stop();
    reactor.Post([&] { ran = true; });  // the loop is ending: still runs before Run returns
  });
  std::thread loop([&] { reactor.Run(); });
  loop.join();
  EXPECT_TRUE(ran);
  // With no loop running, Invoke runs at once.
  bool now = false;
  reactor.Invoke([&] { now = true; });
  EXPECT_TRUE(now);

  // Stop from another thread ends a loop that waits for nothing.
  std::promise<void> started;
  std::thread again([&] { reactor.Run(); });
  reactor.Invoke([&] { started.set_value(); });
  reactor.Stop();
  again.join();
}

}  // namespace
}  // namespace till::hub
