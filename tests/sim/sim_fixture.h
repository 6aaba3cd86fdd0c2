#pragma once
// A simulator playing ECRs 5 (serial 1005) and 6 (serial 1006) on a new pseudo-terminal,
// with the server's end of the line open.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/line/frames.h"
#include "sim/ecr_simulator.h"
#include "sim/slave_end.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;

inline constexpr int kWaitMs = 3000;  // generous: only a failing test waits this long
inline constexpr int kPreamble = 4;   // 4800 baud

class SimLine : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.AddEcr(5, 1005);
    sim.AddEcr(6, 1006);
    sim.SetCommandHandler([this](int ecrNo, const std::string& block) -> std::optional<std::string> {
      std::lock_guard lock(seenLock);
      commands.emplace_back(ecrNo, block);
      if (!answerCommands) return std::nullopt;
      return "A;" + block;
    });
    sim.OpenPty();
    sim.Start();
    slave.Open(sim.LinePath());
  }

  std::vector<std::pair<int, std::string>> Commands() {
    std::lock_guard lock(seenLock);
    return commands;
  }

  ReadBlockResult Take(int ecrNo) {
    slave.Write(TakeFrame(ecrNo));
    return slave.ReadBlock(kWaitMs);
  }

  // Take, ACK of the poll block, then the command: the exchange up to the ECR's reply byte.
  std::string SendCommand(const std::string& command) {
    const ReadBlockResult poll = Take(5);
    EXPECT_TRUE(poll.good);
    slave.Write(AckNakFrame(kACK) + BuildBlock(command, kPreamble));
    return slave.Read(1, kWaitMs);
  }

  bool WaitFor(const std::function<bool()>& condition) {
    return sim.WaitUntil(condition, std::chrono::milliseconds(kWaitMs));
  }

  EcrSimulator sim;
  SlaveEnd slave;
  std::mutex seenLock;
  std::vector<std::pair<int, std::string>> commands;
  bool answerCommands = true;
};

inline std::string Byte(uint8_t b) { return std::string(1, static_cast<char>(b)); }

}  // namespace till::test
