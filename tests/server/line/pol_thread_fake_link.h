#pragma once
// A scripted stand-in for the serial link: records every call in order and answers from
// per-ECR scripts (a silent ECR when a script is used up). Once the recorded calls reach the cap
// the calling thread is held inside the call until Release(), so a test can look at a stable
// prefix of an endless poll loop.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/line/basic_communication_object.h"

namespace till::test {
using namespace till::hub;

class EFakeLinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptedReply {
  LinkResult result = lrOK;
  std::string block;
};

class FakeComObject : public TBasicCommunicationObject {
 public:
  explicit FakeComObject(std::size_t cap = 40) : cap_(cap) {}
  ~FakeComObject() override { Release(); }

  void ScriptTake(int ecrNo, LinkResult result, std::string block = {}) {
    std::lock_guard lock(mutex_);
    takes_[ecrNo].push_back({result, std::move(block)});
  }
  void ScriptSend(LinkResult result) {
    std::lock_guard lock(mutex_);
    sends_.push_back(result);
  }
  void ScriptGet(LinkResult result, std::string block = {}) {
    std::lock_guard lock(mutex_);
    gets_.push_back({result, std::move(block)});
  }
  // The call recorded with this index (0-based) throws EFakeLinkError(message).
  void ThrowAtCall(std::size_t index, std::string message) {
    std::lock_guard lock(mutex_);
    throwAt_ = index;
    throwMessage_ = std::move(message);
  }
  // Moves the cap; a caller held at the old cap goes on when the new one is above it.
  void SetCap(std::size_t cap) {
    {
      std::lock_guard lock(mutex_);
      cap_ = cap;
    }
    cv_.notify_all();
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
  }

  // Forgets the calls recorded so far (a long-running test keeps its memory small).
  void ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> FirstCalls(std::size_t n) const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(std::min(n, calls_.size()))};
  }
  // Waits until at least n calls are recorded.
  bool WaitForCalls(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return calls_.size() >= n; });
  }
  // Waits until a call with exactly this text is recorded after the first `from` calls;
  // returns its index.
  std::optional<std::size_t> WaitForCall(const std::string& call, std::size_t from = 0,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(mutex_);
    std::optional<std::size_t> found;
    cv_.wait_for(lock, timeout, [&] {
      for (std::size_t i = from; i < calls_.size(); ++i) {
        if (calls_[i] == call) {
          found = i;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  void ApplySettings() override {}
  void Open() override { Record("Open"); }
  void Close(bool skipFree) override { Record(skipFree ? "Close(1)" : "Close(0)"); }
  void StartNoise() override { Record("StartNoise"); }
  void StopNoise() override { Record("StopNoise"); }
  bool IsOpen() const override { return true; }

  // How long every take lasts, as a take on a real line does; none by default.
  void SetTakeDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    takeDelay_ = delay;
  }

  LinkResult TakeEcr(int ecrNo, std::string& block, int) override {
    std::chrono::milliseconds delay{};
    {
      std::lock_guard lock(mutex_);
      delay = takeDelay_;
    }
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    std::unique_lock lock(Record("TakeEcr(" + std::to_string(ecrNo) + ")"));
    auto& script = takes_[ecrNo];
    if (script.empty()) {
      block.clear();
      return lrTimeOut;
    }
    ScriptedReply reply = script.front();
    script.pop_front();
    block = reply.block;
    return reply.result;
  }
  void FreeEcr() override { Record("FreeEcr"); }
  LinkResult SendBlock(std::string_view block) override {
    std::unique_lock lock(Record("SendBlock(" + std::string(block) + ")"));
    if (sends_.empty()) return lrOK;
    const LinkResult result = sends_.front();
    sends_.pop_front();
    return result;
  }
  LinkResult GetBlock(std::string& block, int, uint32_t answerTimeoutMs) override {
    std::unique_lock lock(Record("GetBlock(" + std::to_string(answerTimeoutMs) + ")"));
    if (gets_.empty()) {
      block.clear();
      return lrTimeOut;
    }
    ScriptedReply reply = gets_.front();
    gets_.pop_front();
    block = reply.block;
    return reply.result;
  }

 private:
  // Records the call, holds the caller at the cap, throws where scripted; returns the held lock.
  std::unique_lock<std::mutex> Record(std::string call) {
    std::unique_lock lock(mutex_);
    const std::size_t index = calls_.size();
    calls_.push_back(std::move(call));
    cv_.notify_all();
    if (throwAt_ && *throwAt_ == index) throw EFakeLinkError(throwMessage_);
    cv_.wait(lock, [&] { return released_ || calls_.size() < cap_; });
    return lock;
  }

  std::size_t cap_;
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  std::vector<std::string> calls_;
  std::map<int, std::deque<ScriptedReply>> takes_;
  std::deque<LinkResult> sends_;
  std::deque<ScriptedReply> gets_;
  std::optional<std::size_t> throwAt_;
  std::string throwMessage_;
  bool released_ = false;
  std::chrono::milliseconds takeDelay_{0};
};

}  // namespace till::test
