#pragma once
// Shared pieces of the poll thread tests: an event recorder that tests wait on, a log in a
// temporary folder, and a fixture that owns a fake link and a poll thread on it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/log_file.h"
#include "common/ticks.h"
#include "pol_thread_fake_link.h"
#include "server/line/pol_thread.h"

namespace till::test {
using namespace till::hub;

struct RecordedEvent {
  std::string text;
  int64_t tick = 0;
};

// "Name(ecrNo,block,result)"
inline std::string EventText(const std::string& name, int ecrNo, const std::string& block,
                             LinkResult result) {
  return name + "(" + std::to_string(ecrNo) + "," + block + "," + std::to_string(result) + ")";
}

class EventRecorder {
 public:
  void Add(std::string text) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back({std::move(text), TickMs()});
    }
    cv_.notify_all();
  }
  std::vector<std::string> Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& e : events_) texts.push_back(e.text);
    return texts;
  }
  bool WaitForCount(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return events_.size() >= n; });
  }
  // The first recorded event whose text starts with prefix.
  std::optional<RecordedEvent> WaitFor(const std::string& prefix,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    std::optional<RecordedEvent> found;
    cv_.wait_for(lock, timeout, [&] {
      for (const auto& e : events_) {
        if (e.text.rfind(prefix, 0) == 0) {
          found = e;
          return true;
        }
      }
      return false;
    });
    return found;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::vector<RecordedEvent> events_;
};

// The log module pointed at a fresh temporary folder for one test.
class TempLog {
 public:
  TempLog() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pol_thread_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    SetLogLocation(dir_, "test");
    OpenLog();
  }
  ~TempLog() {
    CloseLog();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Text() const {
    std::ifstream in(LogFilePath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path dir_;
};

// Owns a fake link and a poll thread on it, with code table 1; every event is recorded.
class PolThreadTest : public ::testing::Test {
 protected:
  // The first call of the thread (its opening free frame) is held until Start() has filled the
  // poll list, so every test sees the same sequence.
  PolThreadTest() : link(std::make_unique<FakeComObject>(1)) {
    thread = std::make_unique<TPolThread>();
    thread->Link = link.get();
    RecordAllEvents();
  }
  ~PolThreadTest() override {
    // The thread may be held inside the fake at its cap.
    link->Release();
    thread.reset();
  }

  void Start(const std::vector<int>& ecrs, std::size_t cap = 40) {
    for (int n : ecrs) thread->AddEcr(n);
    thread->Resume();
    link->SetCap(cap);
  }

  void RecordAllEvents() {
    thread->OnInLineReady = Recorder("InLineReady");
    thread->OnInLineSent = Recorder("InLineSent");
    thread->OnInLineAnswer = Recorder("InLineAnswer");
    thread->OnOnLineRequest = Recorder("OnLineRequest");
    thread->OnOnLineSent = Recorder("OnLineSent");
    thread->OnNoAnswer = Recorder("NoAnswer");
  }
  // Records the event, then runs the action (in the poll thread).
  TPolThread::EcrEvent Recorder(const std::string& name, std::function<void(TPolThread&)> action = {}) {
    return
        [this, name, action](TPolThread& sender, uint8_t ecrNo, const std::string& block, LinkResult result) {
          events.Add(EventText(name, ecrNo, block, result));
          if (action) action(sender);
        };
  }

  std::unique_ptr<FakeComObject> link;
  std::unique_ptr<TPolThread> thread;
  EventRecorder events;
};

}  // namespace till::test
