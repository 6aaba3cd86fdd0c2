#pragma once
// The bridge as a real process between tillhubd on a simulated line and Debian's mosquitto
// broker on a free loopback port, with a subscriber and a sales client in the test.
#include <gtest/gtest.h>
#include <mosquitto.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "integration/hub_fixture.h"
#include "sim/shop.h"
#include "support/child_process.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::test {

// mosquitto with a persistent store, so that a subscriber's session and the messages queued
// for it survive a restart of the broker.
class MosquittoBroker {
 public:
  explicit MosquittoBroker(const TempDir& dir) : port_(FreeTcpPort()), dir_(dir.path()) {
    std::filesystem::create_directories(dir_ / "mosquitto");
  }
  // Restarts keep the port and the store.
  void Start() {
    const auto conf = dir_ / "mosquitto.conf";
    WriteFile(conf, "listener " + std::to_string(port_) + " 127.0.0.1\n" + listenerConf +
                        "persistence true\npersistence_location " + (dir_ / "mosquitto").string() + "/\nuser root\n");
    process_ = std::make_unique<ChildProcess>("/usr/sbin/mosquitto", std::vector<std::string>{"-c", conf.string()});
    ASSERT_TRUE(process_->WaitForLine(" running", 10000)) << process_->Output();
  }
  void Stop() {
    if (process_) {
      EXPECT_EQ(process_->Stop(SIGTERM), 0) << process_->Output();
    }
    process_.reset();
  }
  uint16_t Port() const { return port_; }

  // The options of the listener (TLS files, authentication).
  std::string listenerConf = "allow_anonymous true\n";

 private:
  uint16_t port_;
  std::filesystem::path dir_;
  std::unique_ptr<ChildProcess> process_;
};

struct Received {
  std::string topic;
  nlohmann::json doc;
};

// A QoS 1 subscriber to tillhub/# with a session that outlives its connection.
class Subscriber {
 public:
  explicit Subscriber(uint16_t port) {
    mosq_ = mosquitto_new("bridge-test-subscriber", false, this);
    mosquitto_reconnect_delay_set(mosq_, 1, 1, false);
    mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void*, int rc) {
      if (rc == 0) mosquitto_subscribe(m, nullptr, "tillhub/#", 1);
    });
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* self, int, int, const int*) {
      static_cast<Subscriber*>(self)->subscribed_ = true;
    });
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto* me = static_cast<Subscriber*>(self);
      Received r{m->topic, nlohmann::json::parse(std::string(static_cast<const char*>(m->payload), std::size_t(m->payloadlen)))};
      std::lock_guard guard(me->lock_);
      me->received_.push_back(std::move(r));
    });
    mosquitto_connect_async(mosq_, "127.0.0.1", port, 30);
    mosquitto_loop_start(mosq_);
    EXPECT_TRUE(WaitFor([&] { return subscribed_.load(); }, 10000)) << "the subscriber did not subscribe";
  }
  ~Subscriber() {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, true);
    mosquitto_destroy(mosq_);
  }
  std::vector<Received> Messages() const {
    std::lock_guard guard(lock_);
    return received_;
  }
  // Different event ids seen so far.
  std::size_t Distinct() const {
    std::lock_guard guard(lock_);
    std::set<std::string> ids;
    for (const auto& r : received_) ids.insert(r.doc["event_id"].get<std::string>());
    return ids.size();
  }

 private:
  mosquitto* mosq_ = nullptr;
  std::atomic<bool> subscribed_{false};
  mutable std::mutex lock_;
  std::vector<Received> received_;
};

struct Copy {
  uint8_t ecr, set, code;
  std::string text;
  bool operator==(const Copy&) const = default;
};

// The shop's own client: holds SETs 1, 9 and 11 of the ECRs, answers their questions at once,
// and, registered as a listener itself, records every copy the bridge must publish.
class ShopClient {
 public:
  ShopClient(uint16_t port, const std::vector<uint8_t>& ecrs) : client_(port) {
    for (uint8_t n : ecrs) {
      client_.Send(254, 1, n);
      for (uint8_t set : {1, 9, 11}) client_.Send(set, 1, n);
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~ShopClient() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Copy> Copies() const {
    std::lock_guard guard(lock_);
    return copies_;
  }
  std::size_t Count() const {
    std::lock_guard guard(lock_);
    return copies_.size();
  }

 private:
  void Run() {
    while (!stop_) {
      const auto m = client_.Next(100);
      if (!m) continue;
      if (m->SetNo == 254 && m->Cmd == 128) {
        const std::size_t semi = m->Extra.find(';');
        std::lock_guard guard(lock_);
        copies_.push_back({m->EcrNo, uint8_t(std::stoi(m->Extra.substr(0, semi))),
                           uint8_t(std::stoi(m->Extra.substr(semi + 1))), m->Text});
      } else if ((m->SetNo == 1 && (m->Cmd == 129 || m->Cmd == 132 || m->Cmd == 144 || m->Cmd == 145)) ||
                 (m->SetNo == 9 && m->Cmd >= 128 && m->Cmd <= 131) || (m->SetNo == 11 && m->Cmd == 128)) {
        client_.Send(m->SetNo, 4, m->EcrNo, "1;");
      }
    }
  }

  HubClient client_;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<Copy> copies_;
  std::thread thread_;
};

class BridgeOnHub : public HubOnSimLine {
 protected:
  void SetUp() override {
    HubOnSimLine::SetUp();
    broker = std::make_unique<MosquittoBroker>(bridgeHome);
    broker->Start();
    subscriber = std::make_unique<Subscriber>(broker->Port());
  }
  void TearDown() override {
    if (bridge) {
      EXPECT_EQ(bridge->Stop(SIGTERM), 0) << bridge->Output();
    }
    bridge.reset();
    shopClient.reset();
    subscriber.reset();
    if (broker) broker->Stop();
    HubOnSimLine::TearDown();
  }

  std::string Ini() const {
    return "[Tillhub]\nHost=127.0.0.1\nPort=" + std::to_string(port) + "\nECRs=1-3\n[Broker]\nHost=127.0.0.1\nPort=" +
           std::to_string(broker->Port()) + "\nTLS=0\n[Bridge]\nShop=shop7\n" + extraIni;
  }
  // Starts the bridge and waits until it listens and is connected to the broker.
  void StartBridge() {
    WriteFile(bridgeHome / "tillhub-bridge.INI", Ini());
    bridge = std::make_unique<ChildProcess>("tillhub-bridge", std::vector<std::string>{"--home", bridgeHome.path().string()});
    ASSERT_TRUE(bridge->WaitForLine("Listening to 3 ECRs", 10000)) << bridge->Output();
    ASSERT_TRUE(bridge->WaitForLine("Connected to the broker", 10000)) << bridge->Output();
  }
  // The ECRs sell quickly; questions are answered, fiscal questions given up soon.
  void StartShop() {
    shopClient = std::make_unique<ShopClient>(port, std::vector<uint8_t>{1, 2, 3});
    Shop::Options o;
    o.interval = std::chrono::milliseconds(30);
    o.seed = 23;
    o.answerWait = std::chrono::milliseconds(300);
    o.takeWait = std::chrono::milliseconds(300);
    shop = std::make_unique<Shop>(sim, o);
    for (int n : {1, 2, 3}) shop->AddEcr(n);
    shop->Start();
  }
  void StopShop() {
    shop->Stop();
    // What the ECRs sent last has reached the shop's client once no copy came for a while.
    std::size_t before = 0;
    while (shopClient->Count() != before) {
      before = shopClient->Count();
      (void)WaitFor([&] { return shopClient->Count() != before; }, 1500);
    }
  }

  TempDir bridgeHome;
  std::string extraIni;
  std::unique_ptr<MosquittoBroker> broker;
  std::unique_ptr<Subscriber> subscriber;
  std::unique_ptr<ShopClient> shopClient;
  std::unique_ptr<Shop> shop;
  std::unique_ptr<ChildProcess> bridge;
};

}  // namespace till::test
