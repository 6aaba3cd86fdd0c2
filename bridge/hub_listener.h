#pragma once
// The bridge's side towards Tillhub: a client that registers as a listener (SET 254) of every
// configured ECR, stores each notification it receives in the queue and wakes the publisher.
// It reconnects and registers again whenever the connection breaks.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/event_queue.h"
#include "bridge/wake_event.h"
#include "common/client_message.h"

namespace till::bridge {

class HubListener {
 public:
  struct Options {
    std::string host;
    uint16_t port = 4999;
    std::string password;
    std::vector<uint8_t> ecrs;
    int64_t queueLimit = 0;
    int retryMs = 500;  // first wait after a failure; doubles up to maxRetryMs
    int maxRetryMs = 5000;
    int refusedRetryMs = 30000;  // after Tillhub refused the listener password
  };

  // Opens its own connection to the queue file.
  HubListener(Options options, const std::filesystem::path& queueFile, WakeEvent& stored);

  // Runs until Stop (in its own thread).
  void Run();
  // Any thread.
  void Stop();

 private:
  enum class Outcome { Lost, Refused, Stopped };
  // One connection from connect to its end.
  Outcome Serve(int fd);
  // Waits up to ms; false when stopped.
  bool Pause(int ms);
  void Handle(const ClientMessage& m, std::vector<HubEvent>& events, bool& refused);
  void Store(std::vector<HubEvent>& events);
  void SetState(const std::string& text);

  Options options_;
  EventQueue queue_;
  WakeEvent& stored_;
  WakeEvent stopEvent_;
  std::atomic<bool> stop_{false};
  std::size_t answered_ = 0;
  std::size_t registered_ = 0;
  bool full_ = false;
  uint64_t dropped_ = 0;
  std::string lastFailure_;
};

}  // namespace till::bridge
