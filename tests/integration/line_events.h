#pragma once
// Records what the poll thread raises, so a test can wait for an event with a deadline.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/line/pol_thread.h"

namespace till::test {
using namespace till::hub;

struct LineEvent {
  std::string name;
  int ecrNo = 0;
  std::string block;
  LinkResult result = lrNoResult;
};

class LineEvents {
 public:
  void Add(LineEvent event) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    cv_.notify_all();
  }

  // A handler that records the event under the name, then runs the action in the poll thread.
  TPolThread::EcrEvent Recorder(const std::string& name, std::function<void(TPolThread&)> action = {}) {
    return
        [this, name, action](TPolThread& sender, uint8_t ecrNo, const std::string& block, LinkResult result) {
          Add({name, ecrNo, block, result});
          if (action) action(sender);
        };
  }

  std::vector<LineEvent> All() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  std::size_t Count(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& e : events_) n += e.name == name ? 1 : 0;
    return n;
  }

  // The first event of that name recorded at or after index `from`.
  std::optional<LineEvent> WaitFor(const std::string& name, std::size_t from = 0,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    std::optional<LineEvent> found;
    cv_.wait_for(lock, timeout, [&] {
      for (std::size_t i = from; i < events_.size(); ++i) {
        if (events_[i].name == name) {
          found = events_[i];
          return true;
        }
      }
      return false;
    });
    return found;
  }

  std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::vector<LineEvent> events_;
};

}  // namespace till::test
