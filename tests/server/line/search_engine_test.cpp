/*
 * Runs TSearchEngine against an EcrSimulator on a pseudo-terminal and checks what it lists, the
 * messages it queues and posts, its setters while running, and its error messages. A last test
 * checks CheckSearchOptions on its own. The fixture starts the simulator and points the engine at
 * its line and a counting window. ScanOnce runs one pass and waits for the thread to end.
 * SpeedAwareLink makes the simulated ECRs answer only at their own speeds, which a pseudo-terminal
 * would not do by itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "server/line/search_engine.h"
#include "server/line/search_options.h"
#include "server/line/simple_com_object.h"
#include "sim/ecr_simulator.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

// The upper bound for both whole scans and window waits.
constexpr auto kScanWait = std::chrono::seconds(60);  // only a failing test waits this long

// Counts what the search thread tells its window.
class RecordingWindow : public TSearchWindow {
 public:
  // Only posts wake waiters; SearchEnded is just counted, because no test waits for it.
  void MessagePosted() override {
    std::lock_guard guard(lock_);
    ++posted_;
    changed_.notify_all();
  }
  void SearchEnded() override {
    std::lock_guard guard(lock_);
    ++ended_;
  }
  // Returns false if the 60 s pass before count posts have come.
  bool WaitForPosts(int count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, kScanWait, [&] { return posted_ >= count; });
  }
  int Posted() {
    std::lock_guard guard(lock_);
    return posted_;
  }
  int Ended() {
    std::lock_guard guard(lock_);
    return ended_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int posted_ = 0;
  int ended_ = 0;
};

// A real ECR hears only its own speed. On a pseudo-terminal every speed gets through, so this
// link silences, at each speed change, the simulated ECRs that are set to another speed.
class SpeedAwareLink : public TSimpleComObject {
 public:
  // Maps each ECR number to the speeds it answers at; an empty set leaves that ECR silent at every
  // speed.
  SpeedAwareLink(EcrSimulator& sim, std::map<int, std::set<uint32_t>> ecrSpeeds)
      : sim_(sim), ecrSpeeds_(std::move(ecrSpeeds)) {}

  void ApplySettings() override {
    TSimpleComObject::ApplySettings();
    // After the base settings, each listed ECR goes silent unless the new Speed is in its set: ECR
    // 2 with {9600} is silent at 4800 and answers at 9600.
    for (const auto& [ecrNo, speeds] : ecrSpeeds_) sim_.SetSilent(ecrNo, !speeds.count(Speed));
  }

 private:
  EcrSimulator& sim_;
  std::map<int, std::set<uint32_t>> ecrSpeeds_;
};

class SearchOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulator's line has to exist before the engine is given its path.
    sim.OpenPty();
    sim.Start();
    engine.SetPortName("COM9");
    engine.SetDevicePath(sim.LinePath());
    engine.SetWindow(&window);
  }

  void TearDown() override {
    // The engine stops first, so its link no longer uses the line when the simulator stops.
    engine.Stop();
    sim.Stop();
  }

  void PlayAtSpeeds(std::map<int, std::set<uint32_t>> ecrSpeeds) {
    // Serial numbers are 1000 plus the ECR number, so ECR 2 is checked as "1002".
    for (const auto& entry : ecrSpeeds) sim.AddEcr(entry.first, 1000 + entry.first);
    // The factory copies the map, so every link the engine makes silences the same ECRs.
    engine.SetLinkClass([this, ecrSpeeds] { return std::make_unique<SpeedAwareLink>(sim, ecrSpeeds); });
  }

  // One whole scan over the numbers and speeds; the thread ends by itself.
  void ScanOnce(int first, int last, const std::vector<std::string>& speeds) {
    engine.SetFirst(first);
    engine.SetLast(last);
    engine.SetSpeeds(speeds);
    // One pass makes the thread end by itself, which WaitFor relies on.
    engine.SetPasses(1);
    engine.Start();
    ASSERT_TRUE(engine.WaitFor(kScanWait));
    // Stopping after the end lets the next ScanOnce change settings, since setters refuse while
    // running.
    engine.Stop();
  }

  std::vector<std::string> Messages() {
    std::vector<std::string> all;
    // Drains the queue, so a second call returns only messages queued since.
    std::string text;
    while (engine.TakeMessage(text)) all.push_back(text);
    return all;
  }

  EcrSimulator sim;
  RecordingWindow window;
  // Members are destroyed in reverse order, so the engine goes before the simulator.
  TSearchEngine engine;  // last: its link goes before the simulator
};

TEST_F(SearchOnSimulator, ListsEachEcrAtTheSpeedItAnswersAndNotTheSilentOnes) {
  // ECR 2 answers only at 9600, ECR 5 only at 19200 and ECR 7 never.
  PlayAtSpeeds({{2, {9600}}, {5, {19200}}, {7, {}}});
  ScanOnce(1, 8, {"4800", "9600", "19200"});

  const std::vector<TFoundEcr> found = engine.RefreshList();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].EcrNo, 2);
  EXPECT_EQ(found[0].Record.Speed, 9600u);
  EXPECT_EQ(found[0].Record.Mode, "InLine");
  EXPECT_EQ(found[0].Record.SerNum, "1002");
  EXPECT_EQ(found[0].Record.Found, TSearchEngine::kFoundMarkValue);
  EXPECT_EQ(found[1].EcrNo, 5);
  EXPECT_EQ(found[1].Record.Speed, 19200u);
  EXPECT_EQ(found[1].Record.SerNum, "1005");

  const std::vector<std::string> messages = Messages();
  // 8 numbers times 3 speeds gives 24 messages, speed by speed. ECR 2 at 9600 is 1*8+1 = 9, ECR 5
  // at 19200 is 2*8+4 = 20 and ECR 7 at 19200 is 22.
  ASSERT_EQ(messages.size(), 24u);
  EXPECT_EQ(messages[0], "Testing for ECR 1 at speed 4800 ... None");
  EXPECT_EQ(messages[1], "Testing for ECR 2 at speed 4800 ... None");
  EXPECT_EQ(messages[9], "Testing for ECR 2 at speed 9600 ... InLine");
  EXPECT_EQ(messages[20], "Testing for ECR 5 at speed 19200 ... InLine");
  EXPECT_EQ(messages[22], "Testing for ECR 7 at speed 19200 ... None");
  EXPECT_EQ(window.Posted(), 24);
  EXPECT_EQ(window.Ended(), 1);
  // A found ECR was released at once, and every speed ended with a free frame.
  EXPECT_TRUE(sim.WaitUntil([&] { return sim.Trace().freeFrames >= 2 + 3; }, kScanWait));
}

TEST_F(SearchOnSimulator, EcrAnsweringAtTwoSpeedsIsListedOnceWithTheLastSpeed) {
  const struct {
    std::vector<std::string> speeds;
    uint32_t listed;
  } cases[] = {{{"9600", "19200"}, 19200}, {{"19200", "9600"}, 9600}};
  PlayAtSpeeds({{3, {9600, 19200}}});
  for (const auto& c : cases) {
    ScanOnce(3, 3, c.speeds);
    const std::vector<TFoundEcr> found = engine.RefreshList();
    ASSERT_EQ(found.size(), 1u) << c.listed;
    EXPECT_EQ(found[0].EcrNo, 3);
    EXPECT_EQ(found[0].Record.Speed, c.listed);
    // One number at two speeds gives two messages; Messages drained the first case's, so each case
    // counts its own.
    EXPECT_EQ(Messages().size(), 2u);
  }
}

TEST_F(SearchOnSimulator, OnLineAnswerIsListedAsOnLineAndLeftUnacknowledged) {
  sim.AddEcr(1, 2001);
  sim.AddEcr(4, 2004);
  // The first field of the request, 77, is what the listed record shows as SerNum.
  const std::string request = "77;0;1;2;3;A;12.50;";
  sim.QueueOnLine(4, request);
  ScanOnce(1, 4, {"4800"});

  const std::vector<TFoundEcr> found = engine.RefreshList();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].EcrNo, 1);
  EXPECT_EQ(found[0].Record.Mode, "InLine");
  EXPECT_EQ(found[1].EcrNo, 4);
  EXPECT_EQ(found[1].Record.Mode, "OnLine");
  EXPECT_EQ(found[1].Record.SerNum, "77");
  // Every frame the search sent has reached the ECR: four free frames (two found ECRs, the end
  // of the speed, the closing link) come after the answer the request did not get.
  ASSERT_TRUE(sim.WaitUntil([&] { return sim.Trace().freeFrames >= 4; }, kScanWait));
  // The request is still queued, so the search read it but did not answer it.
  EXPECT_EQ(sim.OnLineQueued(4), 1u) << "the ECR still holds its request";
  EXPECT_EQ(Messages().back(), "Testing for ECR 4 at speed 4800 ... OnLine");
}

TEST_F(SearchOnSimulator, EcrLeavesTheListAfterFoundMarkRefreshes) {
  sim.AddEcr(6, 1006);
  // Each refresh reports the mark one lower, so three refreshes show 3, 2 and 1, and the fourth
  // finds nothing.
  engine.SetFoundMark(3);
  ScanOnce(6, 6, {"4800"});
  for (int refresh = 1; refresh <= 3; ++refresh) {
    const std::vector<TFoundEcr> found = engine.RefreshList();
    ASSERT_EQ(found.size(), 1u) << refresh;
    EXPECT_EQ(found[0].Record.Found, 4 - refresh);
  }
  EXPECT_TRUE(engine.RefreshList().empty());
  // The run-out mark takes ECR 6 out of the list only; its record keeps the speed.
  EXPECT_EQ(engine.Record(6).Speed, 4800u) << "the record stays, only its mark ran out";
}

TEST_F(SearchOnSimulator, MessageQueueKeepsTheNewest101) {
  // 60 ECRs at 2 speeds post 120 messages. The queue keeps the newest 101, dropping 19, so the
  // oldest kept is message 19, ECR 20 at 9600.
  for (int n = 1; n <= 60; ++n) sim.AddEcr(n, n);
  ScanOnce(1, 60, {"9600", "19200"});
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 101u);
  EXPECT_EQ(messages.front(), "Testing for ECR 20 at speed 9600 ... InLine");
  EXPECT_EQ(messages.back(), "Testing for ECR 60 at speed 19200 ... InLine");
  EXPECT_EQ(window.Posted(), 120);
}

TEST_F(SearchOnSimulator, SettersRefuseWhileRunningAndStopEndsAnEndlessSearch) {
  sim.AddEcr(1, 1001);
  engine.SetFirst(1);
  engine.SetLast(2);
  engine.SetSpeeds({"4800", "9600"});
  // SetPasses is not called on this fresh engine, so it scans until stopped.
  engine.Start();  // no pass limit: scans until stopped
  // Six posts are more than the 2 numbers times 2 speeds of one scan.
  ASSERT_TRUE(window.WaitForPosts(6)) << "more than one whole scan";
  EXPECT_TRUE(engine.Running());
  // Each setter, and a second Start, must throw logic_error "Scan is running !".
  for (const auto& set : std::vector<std::function<void()>>{
           [&] { engine.SetFirst(2); }, [&] { engine.SetSpeeds({"1200"}); }, [&] { engine.SetFoundMark(1); },
           [&] { engine.SetPortName("COM2"); }, [&] { engine.Start(); }}) {
    try {
      set();
      ADD_FAILURE() << "accepted while running";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Scan is running !");
    }
  }
  engine.Stop();
  EXPECT_FALSE(engine.Running());
  EXPECT_EQ(window.Ended(), 1);
  const int posted = window.Posted();
  EXPECT_EQ(static_cast<int>(Messages().size()), posted);
  // Once stopped, setters are accepted again, and nothing posts afterwards.
  engine.SetFirst(2);  // accepted again
  EXPECT_EQ(window.Posted(), posted) << "nothing runs after Stop";
}

TEST_F(SearchOnSimulator, ExceptionEndsTheThreadWithItsMessage) {
  const struct {
    std::string device;
    std::string speed;
    std::string message;
  } cases[] = {
      {"/nonexistent/tty", "4800", "Exception !\r\nUnable to open port /nonexistent/tty!"},
      {"", "fast", "Exception !\r\n'fast' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    // An empty device keeps the simulator's line, so only the bad speed fails.
    if (!c.device.empty()) engine.SetDevicePath(c.device);
    ScanOnce(1, 2, {c.speed});
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << c.message;
    EXPECT_EQ(messages[0], c.message);
    // Restores the working line for the next case.
    engine.SetDevicePath(sim.LinePath());
  }
}

// An empty text means accepted; otherwise it gives the expected text and the field to focus.
TEST(SearchOptions, ChecksInTheWindowsOrder) {
  const struct {
    const char* from;
    const char* to;
    std::size_t speeds;
    std::string_view text;  // empty: accepted
    SearchField focus;
  } cases[] = {
      {"1", "8", 4, "", SearchField::FromEcr},
      {"1", "99", 1, "", SearchField::FromEcr},
      {"5", "5", 1, "", SearchField::FromEcr},
      {"3", "2", 4, kFromAboveTo, SearchField::FromEcr},
      {"0", "2", 4, kBadFromEcr, SearchField::FromEcr},
      {"", "2", 4, kBadFromEcr, SearchField::FromEcr},
      {"1x", "2", 4, kBadFromEcr, SearchField::FromEcr},
      {"1", "100", 4, kBadToEcr, SearchField::ToEcr},
      {"1", "-3", 4, kBadToEcr, SearchField::ToEcr},
      {"x", "y", 0, kBadFromEcr, SearchField::FromEcr},
      {"1", "8", 0, kNoSpeedMarked, SearchField::Speeds},
  };
  for (const auto& c : cases) {
    const auto error = CheckSearchOptions(c.from, c.to, c.speeds);
    if (c.text.empty()) {
      EXPECT_FALSE(error) << c.from << " " << c.to;
      continue;
    }
    // ASSERT so that error is never dereferenced when it is absent.
    ASSERT_TRUE(error) << c.from << " " << c.to;
    EXPECT_EQ(error->Text, c.text);
    EXPECT_EQ(error->Focus, c.focus);
  }
}

}  // namespace
}  // namespace till::test
