#pragma once
// A poll thread stand-in for the request handling tests: it records every call as a line.
#include <string>
#include <string_view>
#include <vector>

#include "server/requests/poll_control.h"

namespace till::test {
using namespace till::hub;

struct RecordingPoll : IPollControl {
  std::vector<std::string> calls;
  void AddEcr(int n) override { calls.push_back("add " + std::to_string(n)); }
  void RemoveEcr(int n) override { calls.push_back("remove " + std::to_string(n)); }
  void StartNoise() override { calls.push_back("noise on"); }
  void StopNoise() override { calls.push_back("noise off"); }
  void SetInLineCommand(std::string_view t) override { calls.push_back("inline " + std::string(t)); }
  void SetOnLineAnswer(std::string_view t) override { calls.push_back("answer " + std::string(t)); }
  void SkipAnswer() override { calls.push_back("skip"); }
};

}  // namespace till::test
