/*
 * Runs one poll() loop in the thread that calls Run(). Each round rebuilds the pollfd list from
 * watches_, with the wake-up eventfd first, and waits until the earliest timer is due. It then
 * runs posted functions, dispatches ready fds and fires due timers, in that order. Add, Modify,
 * AddTimer, Post and Stop call Wake() so that a blocked poll() returns and sees the change.
 * Callbacks run outside lock_, so they may register, post or cancel.
 */
#include "server/requests/reactor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <future>
#include <system_error>

#include "common/log_file.h"
#include "common/ticks.h"

namespace till::hub {
namespace {

short PollBits(bool wantRead, bool wantWrite) {
  return static_cast<short>((wantRead ? POLLIN : 0) | (wantWrite ? POLLOUT : 0));
}

// POLLHUP, POLLERR and POLLNVAL come from poll() even when not asked for, so kHangUp can reach a
// callback that wants neither read nor write.
short LoopBits(short revents) {
  short events = 0;
  if (revents & POLLIN) events |= Reactor::kReadable;
  if (revents & POLLOUT) events |= Reactor::kWritable;
  if (revents & (POLLHUP | POLLERR | POLLNVAL)) events |= Reactor::kHangUp;
  return events;
}

}  // namespace

Reactor::Reactor() {
  // Non-blocking, so DrainWake's read never stalls and a write to a full counter fails at once
  // instead of blocking.
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

Reactor::~Reactor() { ::close(wakeFd_); }

void Reactor::Wake() {
  const uint64_t one = 1;
  // A full counter already means "wake up"; nothing else can fail on an eventfd we own.
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// Without EFD_SEMAPHORE one read returns the whole count and resets it to zero, so any number of
// Wake() calls costs a single read.
void Reactor::DrainWake() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
}

bool Reactor::InLoopThread() const {
  std::lock_guard guard(lock_);
  return running_ && loopThread_ == std::this_thread::get_id();
}

void Reactor::Stop() {
  stop_ = true;
  Wake();
}

void Reactor::Post(std::function<void()> fn) {
  {
    std::lock_guard guard(lock_);
    posted_.push_back(std::move(fn));
  }
  Wake();
}

// The packaged_task keeps fn's exception in the future, so done.get() rethrows it here. Running fn
// inline from the loop's own thread keeps it from waiting on itself; running it inline while no
// loop runs covers calls before or after Run().
void Reactor::Invoke(const std::function<void()>& fn) {
  auto task = std::make_shared<std::packaged_task<void()>>(fn);
  std::future<void> done = task->get_future();
  bool queued = false;
  {
    std::lock_guard guard(lock_);
    if (running_ && loopThread_ != std::this_thread::get_id()) {
      // Queued under the same lock that Run() takes to end, so the task always runs.
      posted_.push_back([task] { (*task)(); });
      queued = true;
    }
  }
  if (queued) {
    Wake();
  } else {
    (*task)();
  }
  done.get();
}

// Each Add gets a new serial, so events gathered for an earlier watch of the same fd number are
// dropped in DispatchFds.
void Reactor::Add(int fd, bool wantRead, bool wantWrite, FdCallback cb) {
  const short events = PollBits(wantRead, wantWrite);
  {
    std::lock_guard guard(lock_);
    watches_[fd] = Watch{nextSerial_++, events, std::make_shared<FdCallback>(std::move(cb))};
  }
  Wake();
}

void Reactor::Modify(int fd, bool wantRead, bool wantWrite) {
  const short events = PollBits(wantRead, wantWrite);
  {
    std::lock_guard guard(lock_);
    const auto it = watches_.find(fd);
    if (it == watches_.end() || it->second.events == events) return;
    it->second.events = events;
  }
  Wake();
}

void Reactor::Remove(int fd) {
  std::lock_guard guard(lock_);
  watches_.erase(fd);
}

Reactor::TimerId Reactor::AddTimer(int64_t delayMs, int64_t periodMs, std::function<void()> fn) {
  TimerId id;
  {
    std::lock_guard guard(lock_);
    id = nextTimer_++;
    timers_[id] = Timer{TickMs() + std::max<int64_t>(delayMs, 0), std::max<int64_t>(periodMs, 0),
                        std::make_shared<std::function<void()>>(std::move(fn))};
  }
  Wake();
  return id;
}

void Reactor::CancelTimer(TimerId id) {
  std::lock_guard guard(lock_);
  timers_.erase(id);
}

// Pending posted functions make poll() return at once, and no timers means blocking until woken.
// Otherwise it waits for the earliest due time: a timer due 250 ms from now gives 250, an overdue
// one gives 0.
int Reactor::PollTimeout() {
  std::lock_guard guard(lock_);
  if (!posted_.empty()) return 0;
  if (timers_.empty()) return -1;
  int64_t due = INT64_MAX;
  for (const auto& [id, t] : timers_) due = std::min(due, t.due);
  return static_cast<int>(std::clamp<int64_t>(due - TickMs(), 0, INT_MAX));
}

// The batch is swapped out under the lock and run without it, so a function may Post again; what
// it posts runs in a later round.
bool Reactor::RunPostedOnce() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard guard(lock_);
    batch.swap(posted_);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogException("Reactor.Post", e);
    }
  }
  return !batch.empty();
}

void Reactor::DispatchFds(const std::vector<Ready>& ready) {
  for (const Ready& r : ready) {
    if (stop_) break;
    std::shared_ptr<FdCallback> cb;
    {
      std::lock_guard guard(lock_);
      const auto it = watches_.find(r.fd);
      // A watch removed (and its fd number perhaps reused) during this round gets nothing.
      if (it == watches_.end() || it->second.serial != r.serial) continue;
      cb = it->second.cb;
    }
    try {
      (*cb)(r.events);
    } catch (const std::exception& e) {
      LogException("Reactor.Dispatch", e);
    }
  }
}

// Due functions are gathered under the lock and run after it is released, and a one-shot timer is
// erased first. A periodic timer due at 5000 with period 1000, found at 7300, is next due at 7300,
// not 6000.
void Reactor::RunDueTimers() {
  const int64_t now = TickMs();
  std::vector<std::shared_ptr<std::function<void()>>> due;
  {
    std::lock_guard guard(lock_);
    for (auto it = timers_.begin(); it != timers_.end();) {
      Timer& t = it->second;
      if (t.due > now) {
        ++it;
        continue;
      }
      due.push_back(t.fn);
      if (t.period > 0) {
        t.due = std::max(t.due + t.period, now);  // a late loop does not fire a burst
        ++it;
      } else {
        it = timers_.erase(it);
      }
    }
  }
  for (const auto& fn : due) {
    try {
      (*fn)();
    } catch (const std::exception& e) {
      LogException("Reactor.Timer", e);
    }
  }
}

void Reactor::Run() {
  {
    std::lock_guard guard(lock_);
    running_ = true;
    loopThread_ = std::this_thread::get_id();
  }
  std::vector<pollfd> fds;
  std::vector<uint64_t> serials;
  std::vector<Ready> ready;
  int pollError = 0;
  while (!stop_) {
    fds.clear();
    serials.clear();
    fds.push_back({wakeFd_, POLLIN, 0});
    serials.push_back(0);
    {
      std::lock_guard guard(lock_);
      for (const auto& [fd, w] : watches_) {
        fds.push_back({fd, w.events, 0});
        serials.push_back(w.serial);
      }
    }
    // EINTR starts a new round. Any other poll() error leaves the loop, and it is thrown only
    // after the posted functions have run.
    const int rc = ::poll(fds.data(), fds.size(), PollTimeout());
    if (rc < 0) {
      if (errno == EINTR) continue;
      pollError = errno;
      break;
    }
    if (fds[0].revents != 0) DrainWake();
    RunPostedOnce();
    if (rc > 0) {
      // fds[0] is the wake-up fd.
      ready.clear();
      for (std::size_t k = 1; k < fds.size(); ++k) {
        if (fds[k].revents != 0) ready.push_back({fds[k].fd, serials[k], LoopBits(fds[k].revents)});
      }
      DispatchFds(ready);
    }
    if (!stop_) RunDueTimers();
  }
  // Whatever was posted before the loop ended still runs, here, in the loop's thread.
  for (;;) {
    {
      std::lock_guard guard(lock_);
      // running_ is cleared under the same lock that Invoke checks, so an Invoke either finds its
      // task queued before this point or runs it inline.
      if (posted_.empty()) {
        running_ = false;
        loopThread_ = {};
        break;
      }
    }
    RunPostedOnce();
  }
  stop_ = false;
  if (pollError != 0) throw std::system_error(pollError, std::generic_category(), "poll");
}

}  // namespace till::hub
