#pragma once
// Plays any number of ECRs on one line, in its own thread: answers take frames with an InLine
// poll block or a queued OnLine message, takes and answers command blocks, takes the server's
// answers to OnLine messages, with optional byte pacing at the line speed and injected faults.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/line/block_receiver.h"
#include "sim/frame_scanner.h"
#include "sim/line_trace.h"
#include "sim/pty_line.h"
#include "sim/sim_ecr.h"

namespace till::sim {

class EcrSimulator {
 public:
  // Gets the text of a command block; returns the answer block's text, or nullopt for none.
  using CommandHandler = std::function<std::optional<std::string>(int ecrNo, const std::string& block)>;
  // Gets the text of the server's answer to an OnLine message.
  using AnswerObserver = std::function<void(int ecrNo, const std::string& block)>;

  // Answers every command with "E;": without tables an ECR can execute nothing, and a reply
  // starting with 'E' is how an ECR reports a command it did not execute.
  static std::optional<std::string> DefaultHandler(int ecrNo, const std::string& block);

  EcrSimulator();
  EcrSimulator(const EcrSimulator&) = delete;
  EcrSimulator& operator=(const EcrSimulator&) = delete;
  ~EcrSimulator();  // stops the thread and closes the line

  // Before Start.
  void SetSpeed(uint32_t speed);
  void SetPace(bool pace);
  // The simulator's thread asks for real-time scheduling (SCHED_FIFO at the lowest priority),
  // so that a busy machine does not make it miss the line's answer times; without the right
  // to it, it runs as any other thread.
  void SetRealTime(bool on);
  void OpenPty(const std::string& linkPath = {});
  void OpenDevice(const std::string& path);
  std::string LinePath() const;

  void Start();
  void Stop();
  // Closing the line makes the server see its port lost; reopening gives a new
  // pseudo-terminal (the symlink follows it). Both run in the simulator's thread.
  void CloseLine();
  void ReopenLine();

  // The ECRs played; any time.
  void AddEcr(int ecrNo, int32_t serialNo);
  void RemoveEcr(int ecrNo);
  bool Plays(int ecrNo) const;
  void SetCommandHandler(CommandHandler handler);
  void SetAnswerObserver(AnswerObserver observer);
  void QueueOnLine(int ecrNo, const std::string& text);
  std::size_t OnLineQueued(int ecrNo) const;
  // Takes back the first queued OnLine message when it is text and is not being sent right
  // now (an ECR that gives up a message nobody takes); false when it was not withdrawn.
  bool WithdrawOnLine(int ecrNo, const std::string& text);
  // A copy of the ECR's record (nullopt when not played).
  std::optional<SimEcr> Ecr(int ecrNo) const;

  // Faults.
  void SetSilent(int ecrNo, bool silent);
  void NakNextCommands(int ecrNo, int count);
  void BadCrcNextAnswers(int ecrNo, int count);
  void BadCrcNextTakeBlocks(int ecrNo, int count);
  void LfThenSilentNextTakes(int ecrNo, int count);
  void GarbageBeforeNextBlocks(int ecrNo, const std::string& bytes, int count);
  void SetAnswerDelay(int ecrNo, int ms);

  // Trace.
  void SetByteLog(bool on);
  LineTrace Trace() const;
  void ResetTrace();
  // Why the simulator stopped using its line (a read, write or poll failure); empty when fine.
  std::string LineError() const;

  // Waits until the condition holds, testing it after every burst of work of the simulator's
  // thread; false when the deadline passed first. The condition may call the methods above.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

 private:
  using Clock = std::chrono::steady_clock;
  enum class Phase { Idle, WaitTakeAck, WaitCommand, WaitAnswerAck, WaitOnLineAnswer };
  enum class LineRequest { None, Close, Reopen };
  struct Pending {
    uint8_t byte;
    Clock::time_point at;  // when heard, or when it may leave
  };

  void Run();
  void RunLineRequest(LineRequest request);
  void ReadLine(Clock::time_point now);
  void HearDue(std::unique_lock<std::mutex>& lock);
  void WriteDue(Clock::time_point now);
  std::optional<Clock::time_point> NextDue() const;
  void Wake();

  void OnByte(uint8_t b, Clock::time_point at, std::unique_lock<std::mutex>& lock);
  void OnFrame(FrameScanner::Frame frame, int ecrNo);
  void OnTake(int ecrNo);
  void OnAck(uint8_t b);
  void OnBlock(bool good, const std::string& text, std::unique_lock<std::mutex>& lock);
  void SendAnswer(SimEcr& ecr, Clock::duration delay);
  std::string Garbage(SimEcr& ecr);
  void Send(const std::string& bytes, Clock::duration delay = {});
  SimEcr* Find(int ecrNo);
  const SimEcr* Find(int ecrNo) const;
  Clock::duration ByteTime() const;
  void Record(bool fromServer, uint8_t b, Clock::time_point at);
  void Bump();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t generation_ = 0;

  PtyLine line_;
  uint32_t speed_ = 4800;
  bool pace_ = false;
  bool realTime_ = false;
  std::thread thread_;
  bool stop_ = false;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  LineRequest request_ = LineRequest::None;
  std::exception_ptr requestError_;
  std::string lineError_;
  bool writeBlocked_ = false;  // the line took no more; wait until it is writable

  std::map<int, SimEcr> ecrs_;
  CommandHandler handler_ = DefaultHandler;
  AnswerObserver observer_;

  // The exchange in progress; the line carries one at a time.
  Phase phase_ = Phase::Idle;
  int current_ = 0;          // ECR of the exchange
  bool sentOnLine_ = false;  // the block answering the take was a queued OnLine message
  std::string answer_;       // last command answer, repeated on the server's NAK
  hub::BlockReceiver receiver_;
  FrameScanner scanner_;
  Clock::time_point lastHeard_{};

  std::deque<Pending> heard_;   // read from the line, waiting for their wire time
  std::deque<Pending> outbox_;  // waiting to leave
  Clock::time_point lastHeardDue_{};
  Clock::time_point lastSendDue_{};

  LineTrace trace_;
  bool byteLog_ = false;
};

}  // namespace till::sim
