#pragma once
// The server's line end to end: a poll thread on a TSimpleComObject whose tty is the
// pseudo-terminal of an EcrSimulator (unpaced, 4800 baud), with the log in a temporary folder
// and every poll thread event recorded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/log_file.h"
#include "line_events.h"
#include "server/line/pol_thread.h"
#include "server/line/simple_com_object.h"
#include "sim/ecr_simulator.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;

inline constexpr auto kEventWait = std::chrono::seconds(10);  // only a failing test waits this long

class LineOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogLocation(logDir.path(), "tillhub");
    OpenLog();
    sim.SetByteLog(true);
    // Both ends of the line keep its answer times on a busy machine, where they may.
    sim.SetRealTime(true);
    sim.SetCommandHandler([this](int ecrNo, const std::string& block) -> std::optional<std::string> {
      std::lock_guard lock(commandsLock);
      commands.emplace_back(ecrNo, block);
      return "A;" + block;
    });
    sim.OpenPty();
    sim.Start();
    link.PortName = "COM9";
    link.DevicePath = sim.LinePath();
    link.Open();
    thread = std::make_unique<TPolThread>();
    thread->Link = &link;
    thread->RealTime = true;
    thread->OnInLineReady = events.Recorder("InLineReady");
    thread->OnInLineSent = events.Recorder("InLineSent");
    thread->OnInLineAnswer = events.Recorder("InLineAnswer");
    thread->OnOnLineRequest = events.Recorder("OnLineRequest");
    thread->OnOnLineSent = events.Recorder("OnLineSent");
    thread->OnNoAnswer = events.Recorder("NoAnswer");
  }

  void TearDown() override {
    thread.reset();  // closes the link with a free frame
    sim.Stop();
    CloseLog();
  }

  // Adds the ECRs to the poll list, which starts the thread.
  void Poll(const std::vector<int>& ecrs) {
    for (int n : ecrs) thread->AddEcr(n);
    thread->Resume();
  }

  std::vector<std::pair<int, std::string>> Commands() {
    std::lock_guard lock(commandsLock);
    return commands;
  }

  bool WaitForSim(const std::function<bool()>& condition) {
    return sim.WaitUntil(condition, std::chrono::duration_cast<std::chrono::milliseconds>(kEventWait));
  }

  // For states that raise no event of their own: looks again every few milliseconds.
  static bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kEventWait;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::string LogText() const { return ReadFile(LogFilePath()); }

  TempDir logDir;
  LineEvents events;
  std::mutex commandsLock;
  std::vector<std::pair<int, std::string>> commands;
  EcrSimulator sim;
  TSimpleComObject link;
  std::unique_ptr<TPolThread> thread;  // declared after the link: it closes the link first
};

}  // namespace till::test
