#pragma once
// The bridge as a real process between tillhubd on a simulated line and Debian's mosquitto
// broker on a free loopback port, with a subscriber and a sales client in the test.
#include <gtest/gtest.h>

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
#include "support/mqtt_broker.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::sim;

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
    broker = std::make_unique<MosquittoBroker>(bridgeHome.path());
    ConfigureBroker(*broker);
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
    if (broker) {
      EXPECT_EQ(broker->Stop(), 0);
    }
    HubOnSimLine::TearDown();
  }

  virtual void ConfigureBroker(MosquittoBroker&) {}

  std::string Ini() const {
    return "[Tillhub]\nHost=127.0.0.1\nPort=" + std::to_string(port) +
           "\nECRs=1-3\n[Broker]\nHost=127.0.0.1\nPort=" + std::to_string(broker->Port()) +
           "\nTLS=0\n[Bridge]\nShop=shop7\n" + extraIni;
  }
  // Starts the bridge and waits until it listens and is connected to the broker.
  void StartBridge() {
    WriteFile(bridgeHome / "tillhub-bridge.INI", Ini());
    bridge = std::make_unique<ChildProcess>("tillhub-bridge",
                                            std::vector<std::string>{"--home", bridgeHome.path().string()});
    ASSERT_TRUE(bridge->WaitForLines({"Listening to 3 ECRs", "Connected to the broker"}, 10000))
        << bridge->Output();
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
