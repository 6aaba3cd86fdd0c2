#pragma once
// The bridge's side towards the broker: sends the queued events in order, keeps a window of
// them in flight, removes each from the queue when the broker has acknowledged it, and after a
// lost connection connects again and sends everything still queued from the oldest on.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bridge/bridge_config.h"
#include "bridge/event_document.h"
#include "bridge/event_queue.h"
#include "bridge/wake_event.h"

namespace till::bridge {

class BrokerClient;

class Publisher {
 public:
  struct Options {
    BrokerOptions broker;
    DocumentContext document;  // its queueId is filled from the queue
    int window = 256;          // messages in flight at most
    int retryMs = 500;         // first wait after a failed connect; doubles up to maxRetryMs
    int maxRetryMs = 10000;
  };

  // `wake` is signalled by the hub listener when it stored events, and by Stop.
  Publisher(Options options, const std::filesystem::path& queueFile, WakeEvent& wake);

  void Run();
  void Stop();  // any thread

 private:
  // One connection; returns when it is lost or stopped.
  void Serve(BrokerClient& client);
  bool FillWindow(BrokerClient& client);
  void RemoveAcknowledged();
  bool Pause(int ms);
  void SetState(const std::string& text);

  Options options_;
  EventQueue queue_;
  WakeEvent& wake_;
  std::atomic<bool> stop_{false};
  std::map<int, int64_t> inflight_;  // message id -> seq
  std::vector<int64_t> acknowledged_;
  int64_t lastSent_ = 0;
};

}  // namespace till::bridge
