#pragma once
// A small poll() event loop. The thread that calls Run() is the one thread in which every fd
// callback, timer and posted function runs, so the handlers of one connection run in order and
// never at the same time. Other threads talk to it through Post, Invoke, Stop and the
// registration calls, which wake the loop. poll() and the wake-up eventfd stay in the .cpp:
// the callers see only the loop's own event bits.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace till::hub {

class Reactor {
 public:
  // What a watched fd reports to its callback: any of these bits.
  static constexpr short kReadable = 1;
  static constexpr short kWritable = 2;
  static constexpr short kHangUp = 4;  // hang-up, error or a closed fd: comes unasked
  using FdCallback = std::function<void(short events)>;
  using TimerId = uint64_t;

  Reactor();
  ~Reactor();
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;

  // Runs the loop in the calling thread until Stop(). Functions still posted when it ends run
  // before it returns, so nothing posted is lost.
  void Run();
  // Ends Run() after the current round; any thread, also from inside a callback.
  void Stop();

  // Runs fn in the loop's thread at its next round. Any thread.
  void Post(std::function<void()> fn);
  // Runs fn in the loop's thread and waits for it (its exception is rethrown here); runs it at
  // once when called from that thread or while no loop runs. Never call it while holding a
  // lock that the loop's callbacks take.
  void Invoke(const std::function<void()>& fn);
  bool InLoopThread() const;

  // Watches fd; cb gets its kReadable, kWritable and kHangUp bits.
  void Add(int fd, bool wantRead, bool wantWrite, FdCallback cb);
  void Modify(int fd, bool wantRead, bool wantWrite);
  // Forgets fd; events already gathered for it in the current round are not delivered.
  void Remove(int fd);

  // A timer that fires after delayMs and then every periodMs (0: once).
  TimerId AddTimer(int64_t delayMs, int64_t periodMs, std::function<void()> fn);
  void CancelTimer(TimerId id);

 private:
  struct Watch {
    uint64_t serial;
    short events;  // the platform's poll bits
    std::shared_ptr<FdCallback> cb;
  };
  struct Timer {
    int64_t due;
    int64_t period;
    std::shared_ptr<std::function<void()>> fn;
  };
  struct Ready {  // one fd that reported events in this round
    int fd;
    uint64_t serial;
    short events;  // kReadable, kWritable, kHangUp
  };

  void Wake();
  void DrainWake();
  bool RunPostedOnce();
  void DispatchFds(const std::vector<Ready>& ready);
  void RunDueTimers();
  int PollTimeout();

  int wakeFd_ = -1;
  std::atomic<bool> stop_{false};

  mutable std::mutex lock_;  // guards everything below
  bool running_ = false;
  std::thread::id loopThread_;
  std::vector<std::function<void()>> posted_;
  std::unordered_map<int, Watch> watches_;
  uint64_t nextSerial_ = 1;
  std::map<TimerId, Timer> timers_;
  TimerId nextTimer_ = 1;
};

}  // namespace till::hub
