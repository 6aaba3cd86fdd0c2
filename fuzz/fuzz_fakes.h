#pragma once
// A poll thread and a socket server as the request handling sees them, checking what they are
// asked: the poll list never gets an ECR twice nor loses one it does not have, and no message
// goes to a client that is not connected.
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/client_message.h"
#include "fuzz_support.h"
#include "server/requests/poll_control.h"

namespace till::fuzz {
using namespace till::hub;

struct CheckingPoll : IPollControl {
  std::set<int> list;
  bool noise = false;
  bool inlineSet = false;
  bool answerSet = false;
  bool skipped = false;
  std::string command;

  void AddEcr(int n) override { FUZZ_CHECK(list.insert(n).second); }
  void RemoveEcr(int n) override { FUZZ_CHECK(list.erase(n) == 1); }
  void StartNoise() override { noise = true; }
  void StopNoise() override { noise = false; }
  void SetInLineCommand(std::string_view t) override {
    inlineSet = true;
    command = std::string(t);
  }
  void SetOnLineAnswer(std::string_view t) override {
    answerSet = true;
    command = std::string(t);
  }
  void SkipAnswer() override { skipped = true; }
  // Forgets what one poll-thread event asked for.
  void ClearEvent() {
    inlineSet = answerSet = skipped = false;
    command.clear();
  }
};

inline constexpr int kFuzzClients = 8;

struct CheckingSender : IClientSender {
  std::array<bool, kFuzzClients + 1> connected{};
  std::array<bool, kFuzzClients + 1> failing{};  // the next send to it fails
  std::vector<uint16_t> dropped;
  std::vector<std::pair<uint16_t, std::string>> sent;

  void SendData(uint16_t id, const std::string& message) override {
    FUZZ_CHECK(id >= 1 && id <= kFuzzClients);
    FUZZ_CHECK(connected[id]);
    FUZZ_CHECK(message.size() >= kMessageHeaderSize && message.size() <= kMaxMessageSize);
    if (failing[id]) {
      failing[id] = false;
      throw std::runtime_error("send failed");
    }
    sent.emplace_back(id, message);
  }
  void DropClient(uint16_t id) override {
    FUZZ_CHECK(id >= 1 && id <= kFuzzClients);
    connected[id] = false;
    dropped.push_back(id);
  }
};

}  // namespace till::fuzz
