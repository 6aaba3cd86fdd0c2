/*
 * Runs a line test on a worker thread. Start resets the counters and launches Execute, which opens
 * the link, takes and frees one ECR again and again, and tallies how each take ended into atomic
 * counters that Counters reads without a lock. running_ and error_ sit under lock_. Execute sets
 * them last and then wakes WaitFor through ended_. Terminate only raises a flag that the loop
 * checks before each take, so Stop joins after raising it.
 */
#include "server/line/test_engine.h"

#include <stdexcept>

#include "server/line/link_result.h"
#include "server/line/real_time.h"

namespace till::hub {

TTestEngine::TTestEngine(int ecrNo, TBasicCommunicationObject* link) : ecrNo_(ecrNo), link_(link) {}

TTestEngine::~TTestEngine() { Stop(); }

void TTestEngine::Start(uint32_t count) {
  {
    std::lock_guard guard(lock_);
    // running_ is set under the lock before any other step, so a second Start made at the same
    // moment throws instead of starting a second thread.
    if (running_) throw std::logic_error("the line test is running");
    running_ = true;
    error_.clear();
  }
  if (thread_.joinable()) thread_.join();  // a thread that ended by itself
  terminated_ = false;
  for (auto* counter : {&crcErrors_, &timeOuts_, &byteTimeOuts_, &sentBlocks_, &receivedBlocks_}) {
    *counter = 0;
  }
  // If the thread cannot be created, running_ goes back to false, so Start can be called again.
  try {
    thread_ = std::thread([this, count] { Execute(count); });
  } catch (...) {
    std::lock_guard guard(lock_);
    running_ = false;
    throw;
  }
}

void TTestEngine::Terminate() { terminated_ = true; }

void TTestEngine::Stop() {
  Terminate();
  if (thread_.joinable()) thread_.join();
}

bool TTestEngine::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock guard(lock_);
  // The predicate returns true at once when no test runs, and it keeps a spurious wakeup from
  // ending the wait early.
  return ended_.wait_for(guard, timeout, [this] { return !running_; });
}

bool TTestEngine::Running() const {
  std::lock_guard guard(lock_);
  return running_;
}

TTestCounters TTestEngine::Counters() const {
  TTestCounters c;
  c.SentBlocks = sentBlocks_;
  c.ReceivedBlocks = receivedBlocks_;
  c.CrcErrors = crcErrors_;
  c.ByteTimeOuts = byteTimeOuts_;
  c.TimeOuts = timeOuts_;
  return c;
}

std::string TTestEngine::Error() const {
  std::lock_guard guard(lock_);
  return error_;
}

void TTestEngine::Count(LinkResult result) {
  switch (result) {
    case lrOK:
    // A refusal counts as a received block, just like OK.
    case lrRefused: ++receivedBlocks_; break;
    case lrTimeOut: ++timeOuts_; break;
    case lrByteTimeOut: ++byteTimeOuts_; break;
    case lrBadCRC: ++crcErrors_; break;
    default: break;  // a take ends with no other result
  }
}

void TTestEngine::Execute(uint32_t count) {
  std::string error;
  if (RealTime) RunRealTime("Line test");
  try {
    if (!link_) throw std::logic_error(std::string(kNoLinkAssigned));
    link_->Open();
    // A count of 0 means no limit. With count 3, takes run while sentBlocks_ is 0, 1 and 2, so
    // exactly three go out.
    while (!terminated_ && (count == 0 || sentBlocks_ < count)) {
      std::string block;
      const LinkResult result = link_->TakeEcr(ecrNo_, block, 255);
      // Every take is counted as sent, whatever its result, and this is the counter the loop limit
      // checks.
      ++sentBlocks_;
      Count(result);
      link_->FreeEcr();
    }
    link_->Close(false);
  } catch (const std::exception& e) {
    error = e.what();  // the window shows nothing; the owner may read it
  }
  {
    // The error and running_ change together, so whoever sees running_ false also sees the final
    // error text.
    std::lock_guard guard(lock_);
    error_ = std::move(error);
    running_ = false;
  }
  ended_.notify_all();
}

}  // namespace till::hub
