#pragma once
// Makes ECRs of a simulator sell: each one queues the next message of its sales script when
// the one before has been taken by the server (and, for a question, answered or given up),
// after an interval with some randomness. Works through the simulator's public methods only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "sim/ecr_simulator.h"
#include "sim/sales_script.h"

namespace till::sim {

class Shop {
 public:
  struct Options {
    std::chrono::milliseconds interval{1500};  // between one message and the next, per ECR
    uint32_t seed = 1;
    // How long an ECR waits for the answer to a question before it goes on: a little more
    // than the server waits for its client.
    std::chrono::milliseconds answerWait{7000};
    // How long a message may wait for the server to take it before the ECR gives it up and
    // goes on (the server refuses a message while nobody holds the SET that serves it).
    std::chrono::milliseconds takeWait{7000};
  };

  Shop(EcrSimulator& sim, Options options);
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;
  ~Shop();  // stops

  // Before Start; the ECR must be played by the simulator. Odd-numbered ECRs use the long
  // receipt layout, even-numbered ones the short one.
  void AddEcr(int ecrNo);
  void Start();
  void Stop();

  // Messages queued so far for the ECR.
  uint64_t Queued(int ecrNo) const;
  // Messages the ECR gave up because the server did not take them in time.
  uint64_t GivenUp(int ecrNo) const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Seller {
    explicit Seller(SalesScript s) : script(std::move(s)) {}
    SalesScript script;
    Clock::time_point due{};
    bool inQueue = false;  // our message waits for the server to take it
    Clock::time_point takeDeadline{};
    std::string text;
    bool awaitsAnswer = false;  // taken, the answer has not come yet
    Clock::time_point answerDeadline{};
    uint64_t answersBefore = 0;  // the ECR's answers taken when the message was queued
    char type = 0;
    uint64_t queued = 0;
    uint64_t givenUp = 0;
  };

  void Run();
  // Moves one ECR on; returns when it next needs a look because of time.
  Clock::time_point Step(int ecrNo, Seller& s, Clock::time_point now);
  bool Ready(Clock::time_point now) const;
  Clock::duration Jittered();

  EcrSimulator& sim_;
  Options options_;
  mutable std::mutex mutex_;
  std::map<int, Seller> sellers_;
  std::mt19937 random_;  // the intervals' randomness
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace till::sim
