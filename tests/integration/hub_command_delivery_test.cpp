// When a SET 5 command reaches its ECR: only at an InLine poll, so it waits while the ECR has
// OnLine messages to send, and goes at the first poll after them; and what its client hears
// when the port goes while the ECR works on it.
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "hub_fixture.h"

namespace till::test {
using namespace till::sim;
namespace {

using HubCommandDelivery = HubOnSimLine;

TEST_F(HubCommandDelivery, CommandWaitsBehindOnLineMessagesAndGoesAtTheFirstInLinePoll) {
  std::mutex lock;
  std::vector<std::size_t> backlogAtCommand;
  sim.SetCommandHandler([&](int ecr, const std::string& block) -> std::optional<std::string> {
    const std::size_t backlog = sim.OnLineQueued(ecr);  // the handler runs outside the sim's lock
    std::lock_guard guard(lock);
    backlogAtCommand.push_back(backlog);
    return "2;1;" + block.substr(1) + "ANN;";
  });
  auto sales = Client();
  auto tool = Client();
  Take(*sales, 1, 1);
  Take(*tool, 5, 1);

  // A question for SET 11, which nobody holds yet: refused at every take, so the ECR answers
  // every take with it. Four sales wait behind it.
  const std::string serial = std::to_string(kSerial + 1);
  sim.QueueOnLine(1, serial + ";1;4;ASK;");
  for (int k = 1; k <= 4; ++k) sim.QueueOnLine(1, serial + ";1;0;PLU" + std::to_string(k) + ";1;");

  tool->Send(5, 4, 1, "2;1;");
  auto state = tool->Ask(5, 7, 1);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Code, 101);
  const uint64_t takes = sim.Trace().takes[1];
  ASSERT_TRUE(sim.WaitUntil([&] { return sim.Trace().takes[1] >= takes + 10; }, std::chrono::seconds(10)));
  // Ten polls with a message ready: the command stays queued, nothing is lost or answered.
  EXPECT_EQ(sim.Ecr(1)->commandsHandled, 0u);
  EXPECT_EQ(sim.OnLineQueued(1), 5u);
  state = tool->Ask(5, 7, 1);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Cmd, 7) << "an answer before the command reached the ECR";
  EXPECT_EQ(state->Code, 101);

  // Someone serves the question now; it is taken, then the sales, then the command.
  auto app = Client();
  Take(*app, 11, 1);
  const auto ask = app->Next();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->SetNo, 11);
  EXPECT_EQ(ask->Cmd, 128);
  const auto skipped = app->Ask(11, 5, 1);
  ASSERT_TRUE(skipped);
  EXPECT_EQ(skipped->Code, 0);
  for (int k = 1; k <= 4; ++k) {
    const auto sale = sales->Next();
    ASSERT_TRUE(sale) << "sale " << k;
    EXPECT_EQ(sale->Cmd, 128);
    EXPECT_EQ(sale->Text.rfind(serial + ";1;PLU" + std::to_string(k) + ";1;", 0), 0u) << sale->Text;
  }
  const auto answer = tool->Next(10000);
  ASSERT_TRUE(answer) << Log();
  EXPECT_EQ(answer->SetNo, 5);
  EXPECT_EQ(answer->Cmd, 4);
  EXPECT_EQ(answer->Code, 0);
  EXPECT_EQ(answer->Text, "2;1;2;1;ANN;");
  {
    std::lock_guard guard(lock);
    EXPECT_EQ(backlogAtCommand, std::vector<std::size_t>{0}) << "delivered once, after the last message";
  }
  state = tool->Ask(5, 7, 1);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Cmd, 7) << "a second answer to one command";
  EXPECT_EQ(state->Code, 0);
}

TEST_F(HubCommandDelivery, CommandOnTheLineWhenThePortGoesGetsOneTimeOutAnswer) {
  std::atomic<int64_t> handledAt{0};
  sim.SetCommandHandler([&](int, const std::string&) -> std::optional<std::string> {
    handledAt = TickMs();
    return std::string("2;1;X;");
  });
  sim.SetAnswerDelay(1, 60000);  // the ECR works on it for longer than the server waits
  auto tool = Client();
  Take(*tool, 5, 1);
  tool->Send(5, 4, 1, "2;1;");
  ASSERT_TRUE(sim.WaitUntil([&] { return sim.Ecr(1)->commandsHandled > 0; }, std::chrono::seconds(10)));
  // Handed to the ECR once the server has read the ECR's acknowledgement, which may still be
  // on its way when the ECR already works on the command.
  std::optional<ClientMessage> state;
  ASSERT_TRUE(WaitFor(
      [&] {
        state = tool->Ask(5, 7, 1);
        return state && state->Code != 101;
      },
      10000))
      << "still queued";
  EXPECT_EQ(state->Cmd, 7);
  EXPECT_EQ(state->Code, 102);

  // The line goes, and comes back while the server still waits for the ECR's answer (which
  // went with the old line).
  sim.CloseLine();
  ASSERT_TRUE(WaitFor([&] { return Log().find("Read error 5! GetBlock") != std::string::npos; }, 10000))
      << Log();
  sim.SetAnswerDelay(1, 0);
  sim.ReopenLine();

  const auto failed = tool->Next(20000);
  ASSERT_TRUE(failed) << Log();
  EXPECT_EQ(failed->Cmd, 4);
  EXPECT_EQ(failed->Code, 10);
  EXPECT_EQ(failed->Text, "");
  // The answer time-out (8 s from the send) ran out; the loss itself ended nothing early.
  EXPECT_GE(TickMs() - handledAt.load(), 6000);
  state = tool->Ask(5, 7, 1);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Cmd, 7) << "a second answer to one command";
  EXPECT_EQ(state->Code, 0);

  const auto next = tool->Ask(5, 4, 1, "2;1;", 15000);
  ASSERT_TRUE(next) << Log();
  EXPECT_EQ(next->Code, 0);
  EXPECT_EQ(next->Text, "2;1;X;");
}

}  // namespace
}  // namespace till::test
