#pragma once
// Debian's mosquitto broker as a child process on a free loopback port, and a QoS 1 subscriber
// that records what arrives, for the bridge's tests and benchmark. Failures throw.
#include <mosquitto.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/ticks.h"
#include "support/child_process.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::test {

inline int64_t TickUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A persistent store keeps a subscriber's session and the messages queued for it across a
// restart of the broker.
class MosquittoBroker {
 public:
  explicit MosquittoBroker(std::filesystem::path dir) : port_(FreeTcpPort()), dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_ / "mosquitto");
  }
  ~MosquittoBroker() { Stop(); }
  // Restarts keep the port and the store.
  void Start() {
    const auto conf = dir_ / "mosquitto.conf";
    // No limit on what waits for a subscriber or is in flight to it: the tests count every
    // message, the benchmark measures the bridge and not the subscriber's round trips.
    WriteFile(conf, "max_queued_messages 0\nmax_inflight_messages 0\n" + globalConf + "listener " +
                        std::to_string(port_) + " 127.0.0.1\n" + listenerConf +
                        "persistence true\npersistence_location " + (dir_ / "mosquitto").string() +
                        "/\nuser root\n");
    process_ =
        std::make_unique<ChildProcess>("/usr/sbin/mosquitto", std::vector<std::string>{"-c", conf.string()});
    if (!process_->WaitForLine(" running", 10000))
      throw std::runtime_error("mosquitto did not start:\n" + process_->Output());
  }
  // The exit status (0 for a clean stop), or 0 when it was not running.
  int Stop() {
    const int status = process_ ? process_->Stop(SIGTERM) : 0;
    process_.reset();
    return status;
  }
  uint16_t Port() const { return port_; }

  // Options before the first listener, and the first listener's own (further listeners may
  // follow there, with per_listener_settings in globalConf).
  std::string globalConf;
  std::string listenerConf = "allow_anonymous true\n";

 private:
  uint16_t port_;
  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> process_;
};

struct Received {
  std::string topic;
  nlohmann::json doc;
  int64_t atUs = 0;  // when it arrived: steady clock, microseconds (TickUs)
};

// A QoS 1 subscriber to a topic filter with a session that outlives its connection.
class Subscriber {
 public:
  explicit Subscriber(uint16_t port, const std::string& filter = "tillhub/#",
                      const std::string& id = "bridge-test-subscriber")
      : filter_(filter) {
    mosq_ = mosquitto_new(id.c_str(), false, this);
    mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
    mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* self, int rc) {
      if (rc == 0) mosquitto_subscribe(m, nullptr, static_cast<Subscriber*>(self)->filter_.c_str(), 1);
    });
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
      static_cast<Subscriber*>(self)->subscribed_ = true;
    });
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto* me = static_cast<Subscriber*>(self);
      Received r{m->topic,
                 nlohmann::json::parse(
                     std::string(static_cast<const char*>(m->payload), std::size_t(m->payloadlen))),
                 TickUs()};
      std::lock_guard guard(me->lock_);
      me->ids_.insert(r.doc["event_id"].get<std::string>());
      me->received_.push_back(std::move(r));
    });
    mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
    mosquitto_loop_start(mosq_);
    const int64_t deadline = TickMs() + 10000;
    while (!subscribed_) {
      if (TickMs() > deadline) throw std::runtime_error("the subscriber did not subscribe");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Subscriber() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
  }
  Subscriber(const Subscriber&) = delete;
  Subscriber& operator=(const Subscriber&) = delete;

  std::vector<Received> Messages() const {
    std::lock_guard guard(lock_);
    return received_;
  }
  std::size_t Count() const {
    std::lock_guard guard(lock_);
    return received_.size();
  }
  // Different event ids seen so far.
  std::size_t Distinct() const {
    std::lock_guard guard(lock_);
    return ids_.size();
  }

 private:
  std::string filter_;
  mosquitto* mosq_ = nullptr;
  std::atomic<bool> subscribed_{false};
  mutable std::mutex lock_;
  std::vector<Received> received_;
  std::set<std::string> ids_;
};

}  // namespace till::test
