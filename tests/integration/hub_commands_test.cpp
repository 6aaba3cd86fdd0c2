#include "hub_fixture.h"

#include "common/fields.h"

namespace till::test {
using namespace till::sim;
namespace {

using HubCommands = HubOnSimLine;

TEST_F(HubCommands, Set5CommandRoundTrips) {
  sim.SetCommandHandler([](int ecr, const std::string& block) -> std::optional<std::string> {
    if (ecr == 1) return "2;1;" + block.substr(1) + "ANN;";  // echoes the row it was asked for
    if (ecr == 2) return std::string("E;");
    return std::nullopt;  // ECR 3 takes the command but never answers it
  });
  auto c = Client();
  for (uint8_t n : {1, 2, 3}) Take(*c, 5, n);

  auto m = c->Ask(5, 4, 1, "2;1;");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Code, 0);
  EXPECT_EQ(m->Text, "2;1;2;1;ANN;");

  m = c->Ask(5, 6, 2, "2;1;Bob;");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Code, 13);  // the ECR reports "Error"
  EXPECT_EQ(m->Text, "E;");

  m = c->Ask(5, 4, 3, "2;1;", 15000);  // 8 s for the ECR's answer, then a time-out
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Code, 10);
  EXPECT_EQ(m->Text, "");

  // A command while one is queued: busy; the state query sees it queued or handed over.
  sim.SetAnswerDelay(1, 300);
  c->Send(5, 4, 1, "2;2;");
  m = c->Ask(5, 7, 1);
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->Code == 101 || m->Code == 102) << int(m->Code);
  m = c->Next();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Cmd, 4);
  EXPECT_EQ(m->Code, 0);
}

TEST_F(HubCommands, NotificationsReachSet1Set2AndListenersWithCounters) {
  auto sales = Client();
  auto companion = Client();
  auto listener = Client();
  Take(*sales, 1, 2);
  Take(*companion, 2, 2);
  const auto reg = listener->Ask(254, 1, 2, "");
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->Code, 0);

  const std::string serial = std::to_string(kSerial + 2);
  sim.QueueOnLine(2, serial + ";5;0;PLU7;2;");
  sim.QueueOnLine(2, serial + ";5;0;PLU7;2;");  // the same block again: notified once
  sim.QueueOnLine(2, serial + ";6;0;PLU8;1;");

  std::vector<std::string> seen;
  for (HubClient* c : {sales.get(), companion.get()}) {
    auto m = c->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SetNo, 1);
    EXPECT_EQ(m->Cmd, 128);
    EXPECT_EQ(m->Text.rfind(serial + ";5;PLU7;2;", 0), 0u) << m->Text;
    seen.push_back(m->Text);
    m = c->Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Text.rfind(serial + ";6;PLU8;1;", 0), 0u) << "the repeat was not notified";
  }
  EXPECT_EQ(seen[0], seen[1]);
  // Counters follow the data: two more fields.
  EXPECT_EQ(FieldCount(seen[0]), 6);

  auto copy = listener->Next();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SetNo, 254);
  EXPECT_EQ(copy->Cmd, 128);
  EXPECT_EQ(copy->Extra, "1;128;");
  EXPECT_EQ(copy->Text, seen[0]);
}

TEST_F(HubCommands, ForwardedRequestAnsweredInTimeAndTooLate) {
  std::vector<std::string> answers;
  std::mutex lock;
  sim.SetAnswerObserver([&](int, const std::string& block) {
    std::lock_guard guard(lock);
    answers.push_back(block);
  });
  auto app = Client();
  Take(*app, 1, 1);
  const std::string serial = std::to_string(kSerial + 1);

  sim.QueueOnLine(1, serial + ";1;1;ASK;");
  auto req = app->Next();
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Cmd, 129);
  auto done = app->Ask(1, 4, 1, "OK;");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->Cmd, 4);
  EXPECT_EQ(done->Code, 0);
  EXPECT_EQ(done->Text, "OK;");
  ASSERT_TRUE(sim.WaitUntil(
      [&] {
        std::lock_guard guard(lock);
        return !answers.empty();
      },
      std::chrono::seconds(5)));
  EXPECT_EQ(answers[0], "OK;");

  sim.QueueOnLine(1, serial + ";2;1;ASK2;");
  req = app->Next();
  ASSERT_TRUE(req);
  // The server waits 6 s for the answer; after that it comes too late.
  const auto none = app->Next(6500);
  EXPECT_FALSE(none);
  auto late = app->Ask(1, 4, 1, "OK;");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->Code, 6);
}

TEST_F(HubCommands, PortLostAndFoundAgainResumesPolling) {
  auto c = Client();
  Take(*c, 5, 1);
  sim.SetCommandHandler(
      [](int, const std::string&) -> std::optional<std::string> { return std::string("2;1;X;"); });
  auto m = c->Ask(5, 4, 1, "2;1;");
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Code, 0);

  sim.CloseLine();
  // The server notices, tries to reopen every second and says so; then the line comes back.
  const std::string retry = "Unable to open Serial Port: " + (home / "line").string() + ". Error: ";
  ASSERT_TRUE(WaitFor([&] { return Log().find(retry) != std::string::npos; }, 10000)) << Log();
  EXPECT_NE(Log().find("Read error 5! GetBlock"), std::string::npos);
  sim.ReopenLine();

  m = c->Ask(5, 4, 1, "2;1;", 10000);
  ASSERT_TRUE(m) << Log();
  EXPECT_EQ(m->Code, 0);
  EXPECT_EQ(m->Text, "2;1;X;");
}

}  // namespace
}  // namespace till::test

namespace till::test {
namespace {

TEST_F(HubCommands, PortLostInTheMiddleOfACommandStillRecovers) {
  auto c = Client();
  Take(*c, 5, 1);
  sim.SetCommandHandler(
      [](int, const std::string&) -> std::optional<std::string> { return std::string("2;1;X;"); });
  // The ECR takes the command and works on it; the line goes while the server awaits the
  // answer, so the exchange after a successful take ends on a closed port.
  sim.SetAnswerDelay(1, 3000);
  c->Send(5, 4, 1, "2;1;");
  ASSERT_TRUE(sim.WaitUntil([&] { return sim.Ecr(1)->commandsHandled > 0; }, std::chrono::seconds(10)));
  sim.CloseLine();
  const auto failed = c->Next(15000);
  ASSERT_TRUE(failed) << Log();
  EXPECT_NE(failed->Code, 0);

  sim.SetAnswerDelay(1, 0);
  const std::string retry = "Unable to open Serial Port: ";
  ASSERT_TRUE(WaitFor([&] { return Log().find(retry) != std::string::npos; }, 10000)) << Log();
  sim.ReopenLine();
  const auto m = c->Ask(5, 4, 1, "2;1;", 10000);
  ASSERT_TRUE(m) << Log();
  EXPECT_EQ(m->Code, 0);
  EXPECT_EQ(m->Text, "2;1;X;");
  // The link is closed only once the poll thread has come to rest, so no exchange ran on a
  // closed port and the thread lived through the loss.
  EXPECT_EQ(Log().find("EXCEPTION in TPolThread.Execute"), std::string::npos);
}

}  // namespace
}  // namespace till::test
