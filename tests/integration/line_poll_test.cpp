// The poll thread and the serial link together against simulated ECRs on a pseudo-terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "common/code_tables.h"
#include "line_fixture.h"
#include "server/line/acceptance_check.h"
#include "sim/frame_scanner.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

// The server's control frames in the order the simulator heard them: "F" free, "T<n>" take.
std::vector<std::string> ServerFrames(const LineTrace& trace) {
  std::vector<std::string> frames;
  FrameScanner scanner;
  for (const TraceByte& b : trace.bytes) {
    if (!b.fromServer) continue;
    int ecrNo = 0;
    switch (scanner.Feed(b.byte, ecrNo)) {
      case FrameScanner::Frame::Take: frames.push_back("T" + std::to_string(ecrNo)); break;
      case FrameScanner::Frame::Free: frames.push_back("F"); break;
      case FrameScanner::Frame::Noise: frames.push_back("N"); break;
      case FrameScanner::Frame::None: break;
    }
  }
  return frames;
}

// The SET holders the acceptance check asks; only SET 1 of ECR 3 can be held.
class SwitchableHolder : public ISetHolders {
 public:
  bool IsSetHeld(int ecrNo, int setNo) const override { return held && ecrNo == 3 && setNo == 1; }
  std::atomic<bool> held = false;
};

// A message of the kind that SET 1 serves (letter '0'). Upper case: code table 1 puts the ECR's
// Cyrillic letters where ASCII has its lower-case Latin ones.
const std::string kOnLineMessage = "12345;X;Y0;REST;";

using LinePoll = LineOnSimulator;

TEST_F(LinePoll, PolledEcrRaisesInLineReadyAndNothingMoreWithoutCommand) {
  sim.AddEcr(3, 1003);
  Poll({3});

  const auto ready = events.WaitFor("InLineReady", 0, kEventWait);
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->ecrNo, 3);
  EXPECT_EQ(ready->block, "1003;");
  EXPECT_EQ(ready->result, lrOK);

  // The ECR keeps being served, and with no command set nothing goes to it.
  ASSERT_TRUE(WaitForSim([&] { return sim.Trace().takes[3] >= 3; }));
  EXPECT_EQ(events.Count("InLineSent"), 0u);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(LinePoll, InLineCommandReachesEcrAndItsAnswerComesBackTranslated) {
  // A Cyrillic letter of the PC code page, so both translations are seen on the way.
  const std::string command = "R2;\xC0;";
  const CodeTable& table = CodeTableBytes(1);
  const std::string onWire = ToEcr(table, command);
  ASSERT_NE(onWire, command);

  sim.AddEcr(3, 1003);
  // Shared, not a local reference: the handlers run until the fixture stops the thread.
  auto sent = std::make_shared<std::atomic<bool>>(false);
  thread->OnInLineReady = events.Recorder("InLineReady", [sent, command](TPolThread& t) {
    if (!sent->exchange(true)) t.SetInLineCommand(command);
  });
  Poll({3});

  const auto answer = events.WaitFor("InLineAnswer", 0, kEventWait);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->ecrNo, 3);
  EXPECT_EQ(answer->result, lrOK);
  EXPECT_EQ(answer->block, ToHost(table, "A;" + onWire));

  const auto sentEvent = events.WaitFor("InLineSent");
  ASSERT_TRUE(sentEvent);
  EXPECT_EQ(sentEvent->result, lrOK);
  const auto seen = Commands();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 3);
  EXPECT_EQ(seen[0].second, onWire);
}

TEST_F(LinePoll, OnLineMessageIsAnsweredFromAnotherThread) {
  sim.AddEcr(3, 1003);
  struct Answers {
    std::mutex lock;
    std::vector<std::string> seen;
  };
  auto answers = std::make_shared<Answers>();
  sim.SetAnswerObserver([answers](int ecrNo, const std::string& block) {
    std::lock_guard lock(answers->lock);
    answers->seen.push_back(std::to_string(ecrNo) + ":" + block);
  });
  sim.QueueOnLine(3, kOnLineMessage);
  Poll({3});

  const auto request = events.WaitFor("OnLineRequest", 0, kEventWait);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->ecrNo, 3);
  EXPECT_EQ(request->block, kOnLineMessage);
  // Taken (acknowledged) before the client has answered.
  EXPECT_TRUE(WaitForSim([&] { return sim.OnLineQueued(3) == 0; }));

  thread->SetOnLineAnswer("OK;ANSWER;");  // from this thread, as a client's answer arrives

  const auto sentEvent = events.WaitFor("OnLineSent", 0, kEventWait);
  ASSERT_TRUE(sentEvent);
  EXPECT_EQ(sentEvent->ecrNo, 3);
  EXPECT_EQ(sentEvent->result, lrOK);
  ASSERT_TRUE(WaitForSim([&] {
    std::lock_guard lock(answers->lock);
    return !answers->seen.empty();
  }));
  {
    std::lock_guard lock(answers->lock);
    EXPECT_EQ(answers->seen, std::vector<std::string>{"3:OK;ANSWER;"});
  }
  EXPECT_EQ(events.Count("NoAnswer"), 0u);
  // Polling goes on: the ECR, its queue empty, now reports ready.
  EXPECT_TRUE(events.WaitFor("InLineReady", 0, kEventWait));
}

TEST_F(LinePoll, RefusedOnLineBlockStaysWithEcrAndIsTakenLater) {
  // The handler keeps the holders alive: the poll thread uses it until the fixture stops it.
  auto holders = std::make_shared<SwitchableHolder>();
  link.OnCheckBlock = [holders, check = MakeCheckBlockHandler(*holders)](
                          TBasicCommunicationObject& sender, uint8_t ecrNo, bool& accept,
                          const std::string& block) { check(sender, ecrNo, accept, block); };
  sim.AddEcr(3, 1003);
  sim.QueueOnLine(3, kOnLineMessage);
  Poll({3});

  // Refused at every take: never acknowledged, so the ECR offers it again and again.
  ASSERT_TRUE(WaitForSim([&] { return sim.Trace().takes[3] >= 4; }));
  EXPECT_EQ(sim.OnLineQueued(3), 1u);
  EXPECT_EQ(events.Size(), 0u);

  holders->held = true;
  const auto request = events.WaitFor("OnLineRequest", 0, kEventWait);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->ecrNo, 3);
  EXPECT_EQ(request->block, kOnLineMessage);
  EXPECT_TRUE(WaitForSim([&] { return sim.OnLineQueued(3) == 0; }));
  thread->SkipAnswer();
}

struct FreeFrameCase {
  const char* name;
  bool ecr3Answers;
  std::vector<std::string> rounds;  // frames from the first take on
  // Once the silent ECRs' try is due: the frames from that try on; empty where ECR 5 never
  // leaves the rotation.
  std::vector<std::string> probe;
};

void PrintTo(const FreeFrameCase& c, std::ostream* os) { *os << c.name; }

// `count` frames from the first `from` at or after index `skip`; fewer when they have not all
// come yet.
std::vector<std::string> FramesFrom(const std::vector<std::string>& frames, std::size_t skip,
                                    const std::string& from, std::size_t count) {
  const auto begin = frames.begin() + static_cast<std::ptrdiff_t>(std::min(skip, frames.size()));
  const auto at = std::find(begin, frames.end(), from);
  return {at, at + std::min<std::ptrdiff_t>(frames.end() - at, static_cast<std::ptrdiff_t>(count))};
}

class LineFreeFrames : public LineOnSimulator, public ::testing::WithParamInterface<FreeFrameCase> {
 protected:
  // Starts the thread on an empty list and adds the ECRs while it is held on its way to
  // suspend itself, so that its very first turn sees them all.
  void PollFromTheStart(const std::vector<int>& ecrs) {
    struct Gate {
      std::mutex lock;
      std::condition_variable changed;
      bool held = false;
      bool released = false;
    };
    auto gate = std::make_shared<Gate>();
    thread->OnListEmpty = [gate] {
      std::unique_lock lock(gate->lock);
      if (gate->held) return;  // only the first time
      gate->held = true;
      gate->changed.notify_all();
      gate->changed.wait(lock, [&] { return gate->released; });
    };
    thread->Resume();
    std::unique_lock lock(gate->lock);
    ASSERT_TRUE(gate->changed.wait_for(lock, kEventWait, [&] { return gate->held; }));
    for (int n : ecrs) thread->AddEcr(n);
    gate->released = true;
    gate->changed.notify_all();
  }
};

TEST_P(LineFreeFrames, OnePerRoundOfSilentEcrsAndOneAfterEverySuccessfulTake) {
  const FreeFrameCase& c = GetParam();
  sim.AddEcr(3, 1003);
  sim.AddEcr(5, 1005);
  sim.SetSilent(3, !c.ecr3Answers);
  sim.SetSilent(5, true);
  // The schedule of the tries of silent ECRs stands still until the test moves it on.
  auto now = std::make_shared<std::atomic<int64_t>>(1'000'000);
  thread->Clock = [now] { return now->load(); };
  PollFromTheStart({5, 3});

  const auto framesFrom = [&](std::size_t skip, const std::string& from, std::size_t count) {
    std::vector<std::string> frames;
    const bool complete = WaitForSim([&] {
      frames = FramesFrom(ServerFrames(sim.Trace()), skip, from, count);
      return frames.size() == count;
    });
    EXPECT_TRUE(complete) << ::testing::PrintToString(ServerFrames(sim.Trace()));
    return frames;
  };
  EXPECT_EQ(framesFrom(0, "T3", c.rounds.size()), c.rounds)
      << ::testing::PrintToString(ServerFrames(sim.Trace()));
  const std::vector<std::string> frames = ServerFrames(sim.Trace());
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "F") << "polling opens with a free frame";
  if (c.probe.empty()) return;

  // Every frame so far has been seen: the try that the clock now makes due comes after them.
  const std::size_t seen =
      static_cast<std::size_t>(std::find(frames.begin(), frames.end(), "T3") - frames.begin()) +
      c.rounds.size();
  now->fetch_add(TSilentEcrs::kProbeIntervalMs);
  EXPECT_EQ(framesFrom(seen, "T5", c.probe.size()), c.probe)
      << ::testing::PrintToString(ServerFrames(sim.Trace()));
}

// ECR 3 answering: ECR 5 keeps its turn until its third miss, then leaves the rotation and is
// tried once when its try is due.
INSTANTIATE_TEST_SUITE_P(
    Sequences, LineFreeFrames,
    ::testing::Values(FreeFrameCase{"BothSilent", false, {"T3", "T5", "F", "T3", "T5", "F", "T3", "T5"}, {}},
                      FreeFrameCase{"ThreeAnswers",
                                    true,
                                    {"T3", "F", "T5", "F", "T3", "F", "T5", "F", "T3", "F", "T5", "F", "T3",
                                     "F", "T3", "F", "T3", "F"},
                                    {"T5", "F", "T3", "F", "T3", "F", "T3", "F"}}),
    [](const ::testing::TestParamInfo<FreeFrameCase>& param) { return std::string(param.param.name); });

TEST_F(LinePoll, LostPortRaisesOnComErrorAndPollingResumesAfterReopen) {
  sim.AddEcr(3, 1003);
  auto comErrors = std::make_shared<std::atomic<int>>(0);
  link.OnComError = [this, comErrors] {
    // As the server does: the list is emptied, so the thread suspends after this exchange.
    if ((*comErrors)++ == 0) thread->ClearEcrs();
  };
  Poll({3});
  ASSERT_TRUE(events.WaitFor("InLineReady", 0, kEventWait));

  sim.CloseLine();
  ASSERT_TRUE(WaitUntil([&] { return *comErrors > 0; }));
  ASSERT_TRUE(WaitUntil([&] { return thread->Suspended(); }));
  EXPECT_NE(LogText().find("Read error 5! GetBlock"), std::string::npos);
  EXPECT_FALSE(thread->Finished());

  link.Close(true);
  sim.ReopenLine();
  link.DevicePath = sim.LinePath();
  link.Open();
  const std::size_t mark = events.Size();
  thread->AddEcr(3);
  const auto ready = events.WaitFor("InLineReady", mark, kEventWait);
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->ecrNo, 3);
}

}  // namespace
}  // namespace till::test
