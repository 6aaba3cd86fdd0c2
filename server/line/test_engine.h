#pragma once
// The line test: a worker thread takes one ECR again and again on a link it is handed, and
// counts how the takes end, to judge the quality of the line.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "server/line/basic_communication_object.h"

namespace till::hub {

inline constexpr std::string_view kNoLinkAssigned = "Communication object not assigned";

struct TTestCounters {
  uint32_t SentBlocks = 0;      // take frames sent
  uint32_t ReceivedBlocks = 0;  // good blocks answering them
  uint32_t CrcErrors = 0;
  uint32_t ByteTimeOuts = 0;
  uint32_t TimeOuts = 0;
};

class TTestEngine {
 public:
  // The link is not owned; it must outlive the thread. It is opened by the thread and closed
  // with a free frame when the test ends normally.
  TTestEngine(int ecrNo, TBasicCommunicationObject* link);
  ~TTestEngine();  // stops the thread and waits for it
  TTestEngine(const TTestEngine&) = delete;
  TTestEngine& operator=(const TTestEngine&) = delete;

  // Before Start(): the thread asks for real-time scheduling, so that what it counts is the
  // line's doing and not a busy machine's (see RunRealTime).
  bool RealTime = false;

  // Runs until stopped, or until count take frames have gone out when count is above 0.
  void Start(uint32_t count = 0);
  void Terminate();                                 // returns at once
  void Stop();                                      // Terminate, then wait for the thread
  bool WaitFor(std::chrono::milliseconds timeout);  // false when the time ran out first
  bool Running() const;

  // Each counter is read whole; a window's timer reads them while the thread runs.
  TTestCounters Counters() const;
  // Why the thread ended early (no link, or the port's error); empty otherwise.
  std::string Error() const;

 private:
  void Execute(uint32_t count);
  void Count(LinkResult result);

  const int ecrNo_;
  TBasicCommunicationObject* const link_;

  std::atomic<uint32_t> crcErrors_{0};
  std::atomic<uint32_t> timeOuts_{0};
  std::atomic<uint32_t> byteTimeOuts_{0};
  std::atomic<uint32_t> sentBlocks_{0};
  std::atomic<uint32_t> receivedBlocks_{0};

  std::thread thread_;
  std::atomic<bool> terminated_{false};
  mutable std::mutex lock_;  // running state and error text
  std::condition_variable ended_;
  bool running_ = false;
  std::string error_;
};

}  // namespace till::hub
