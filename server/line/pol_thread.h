#pragma once
// The one thread that drives the ECR line: it addresses the ECRs of its poll list in turn, hands
// what they send to the request processing through events, sends back what it is given and
// translates every text between the ECR's code and the PC code page.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "common/code_tables.h"
#include "server/line/auto_reset_event.h"
#include "server/line/basic_communication_object.h"
#include "server/line/link_result.h"
#include "server/line/silent_ecrs.h"

namespace till::hub {

class EPolThreadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kMaxPolledEcrs = 99;
inline constexpr std::size_t kInLineBlockMaxLen = 7;      // longer answers to a take are OnLine requests
inline constexpr uint32_t kOnLineAnswerWaitMs = 6000;     // how long an OnLine request waits for its client
inline constexpr uint32_t kInLineAnswerTimeoutMs = 8000;  // how long the ECR may take to answer a command

class TPolThread {
 public:
  // Every event gets the thread and the ECR; block is empty where an event has none, result is 0
  // where an event has none.
  using EcrEvent =
      std::function<void(TPolThread& sender, uint8_t ecrNo, const std::string& block, LinkResult result)>;

  // Created suspended with an empty poll list and code table 1; Resume() starts it.
  TPolThread();
  // Clears the events, stops and joins the thread, then closes the link with a free frame.
  ~TPolThread();
  TPolThread(const TPolThread&) = delete;
  TPolThread& operator=(const TPolThread&) = delete;

  // Not owned, but closed by the destruction. Set it and the events before Resume().
  TBasicCommunicationObject* Link = nullptr;
  // Before Resume(): the thread asks for real-time scheduling (SCHED_FIFO at the lowest
  // priority), so that a busy machine does not delay its answers to the ECRs. Without the
  // right to it the thread runs as any other; one log line says which.
  bool RealTime = false;
  // Test seam: runs in the poll thread when it has found its list empty, just before it
  // suspends itself.
  std::function<void()> OnListEmpty;
  // Test seam, set before Resume(): the milliseconds the schedule of the silent ECRs' tries
  // goes by. Empty: the monotonic tick count.
  std::function<int64_t()> Clock;

  EcrEvent OnOnLineSent;
  EcrEvent OnInLineSent;
  EcrEvent OnOnLineRequest;
  EcrEvent OnInLineReady;
  EcrEvent OnInLineAnswer;
  EcrEvent OnNoAnswer;

  void Resume();
  bool Suspended() const;
  bool Finished() const;
  // Waits until the thread body has ended; false when it has not within the time.
  bool WaitFor(uint32_t timeoutMs) const;

  void AddEcr(int ecrNo);
  void RemoveEcr(int ecrNo);
  void ClearEcrs();
  int NextEcr();
  void GetEcrList(std::array<int32_t, kMaxPolledEcrs>& dest) const;

  void SetCodeTable(const CodeTable& table);
  std::string ToHost(std::string_view text) const;
  std::string ToEcr(std::string_view text) const;

  // Only meaningful inside OnInLineReady: the command goes out when the handler returns.
  void SetInLineCommand(std::string_view text);
  // From another thread while the poll thread waits, or inside OnOnLineRequest.
  void SetOnLineAnswer(std::string_view text);
  // Nothing more is sent in the current exchange.
  void SkipAnswer();

  void StartNoise();
  void StopNoise();

  // Grows at every turn of the polling loop: a watchdog that sees it stand still while the
  // thread is neither suspended nor finished knows the thread hangs.
  uint64_t Beats() const { return beats_.load(std::memory_order_relaxed); }

 private:
  void Execute(std::stop_token stop);
  void Poll(std::stop_token stop);
  // The next ECR to take: the list's rotation without the silent ECRs, with one of those
  // now and then; -1 when the list is empty.
  int PickEcr();
  void Serve(int ecrNo, const std::string& rawBlock, std::stop_token stop);
  void ServeInLine(int ecrNo, const std::string& block);
  void ServeOnLine(int ecrNo, const std::string& block, std::stop_token stop);
  void Raise(EcrEvent TPolThread::*event, int ecrNo, const std::string& block, LinkResult result);
  void SuspendSelf(std::stop_token stop);
  void ClearWake();
  static void CheckEcrNo(int ecrNo);

  CodeTable codeTable_{};
  mutable std::mutex codeTableMutex_;

  // Slot 0 holds the count, slots 1..99 the numbers in ascending order, empty slots 0.
  std::array<int32_t, kMaxPolledEcrs + 1> slots_{};
  int32_t position_ = 0;
  mutable std::mutex listMutex_;

  std::mutex eventsMutex_;

  std::atomic<bool> inLineCommandPending_ = false;
  AutoResetEvent evOnlSendReq;
  std::atomic<bool> skip_ = false;
  std::mutex buffersMutex_;
  std::string inLineCommand_;
  std::string onLineAnswer_;
  bool lastOnLineSendFailed_ = false;  // poll thread only
  std::atomic<uint64_t> beats_{0};
  TSilentEcrs silent_;  // poll thread only

  mutable std::mutex stateMutex_;
  mutable std::condition_variable_any stateCv_;
  bool started_ = false;
  bool suspended_ = false;
  bool wakeRequested_ = false;
  bool finished_ = false;
  std::jthread thread_;
};

}  // namespace till::hub
