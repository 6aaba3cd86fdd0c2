// A selling ECR on the line: messages come one after the other, questions wait for the
// server's answer, and the exec mark in the blocks follows the answers executed.
#include "sim/shop.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/fields.h"
#include "server/line/acceptance_check.h"
#include "server/line/frames.h"
#include "sim/sim_fixture.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

class ShopOnLine : public SimLine {
 protected:
  // Takes ECR 5 until it sends an OnLine block, which is acknowledged; empty when none came
  // before the deadline.
  std::string NextMessage(Clock::time_point deadline) {
    while (Clock::now() < deadline) {
      const ReadBlockResult r = Take(5);
      if (!r.good) return {};
      if (r.text.size() > 7) {
        slave.Write(AckNakFrame(kACK));
        return r.text;
      }
      // The poll block: nothing to say yet. The server frees the line before the next take.
      slave.Write(FreeFrame(kPreamble));
    }
    return {};
  }
};

TEST_F(ShopOnLine, SellsOverTimeAndCountsTheAnswersItExecuted) {
  Shop::Options options;
  options.interval = milliseconds(40);
  options.seed = 9;
  options.answerWait = milliseconds(5000);
  Shop shop(sim, options);
  shop.AddEcr(5);
  const auto started = Clock::now();
  shop.Start();

  const auto deadline = started + std::chrono::seconds(20);
  int answers = 0;
  int questions = 0;
  std::vector<std::string> blocks;
  while (blocks.size() < 25 || questions < 2) {
    const std::string block = NextMessage(deadline);
    ASSERT_FALSE(block.empty()) << "no message after " << blocks.size();
    blocks.push_back(block);
    const char type = GetField(block, 3).front();
    EXPECT_EQ(MessageLetter(block), type) << block;
    EXPECT_EQ(GetField(block, 1), "00001005") << block;
    // Every answer the ECR took so far shows in its exec mark.
    EXPECT_EQ(GetField(block, 2), std::to_string(answers)) << block;
    if (SalesScript::WaitsForAnswer(type)) {
      ++questions;
      const std::string answer = "X;" + std::to_string(questions) + ";";
      slave.Write(BuildBlock(answer, kPreamble));
      ASSERT_EQ(slave.Read(1, kWaitMs), Byte(kACK)) << block;
      ++answers;
      ASSERT_TRUE(WaitFor([&] { return sim.Ecr(5)->lastAnswer == answer; }));
    }
    slave.Write(FreeFrame(kPreamble));
  }
  // One message at a time: nothing is queued ahead of the server.
  EXPECT_LE(sim.OnLineQueued(5), 1u);
  EXPECT_GE(shop.Queued(5), blocks.size());
  EXPECT_EQ(shop.Queued(6), 0u);  // ECR 6 does not sell
  // The interval is kept: at least half of it between one message taken and the next queued.
  EXPECT_GE(Clock::now() - started, milliseconds(20) * static_cast<int>(blocks.size()));
  shop.Stop();
}

TEST_F(ShopOnLine, UnansweredQuestionIsGivenUpAfterTheWait) {
  Shop::Options options;
  options.interval = milliseconds(10);
  options.seed = 2;
  options.answerWait = milliseconds(300);
  Shop shop(sim, options);
  shop.AddEcr(5);
  shop.Start();

  const auto deadline = Clock::now() + std::chrono::seconds(20);
  std::string question;
  while (question.empty()) {
    const std::string block = NextMessage(deadline);
    ASSERT_FALSE(block.empty());
    if (SalesScript::WaitsForAnswer(GetField(block, 3).front())) question = block;
    slave.Write(FreeFrame(kPreamble));
  }
  // No answer goes back; the ECR still goes on selling, but not before its wait is over.
  const auto asked = Clock::now();
  const std::string next = NextMessage(deadline);
  ASSERT_FALSE(next.empty());
  EXPECT_GE(Clock::now() - asked, milliseconds(250));
  EXPECT_EQ(GetField(next, 2), GetField(question, 2));  // nothing was executed
  EXPECT_EQ(sim.Ecr(5)->answersTaken, 0u);
}

TEST_F(ShopOnLine, MessageNobodyTakesIsGivenUp) {
  Shop::Options options;
  options.interval = milliseconds(10);
  options.takeWait = milliseconds(300);
  Shop shop(sim, options);
  shop.AddEcr(5);
  shop.Start();

  // The server refuses the message (no ACK) at every take: the ECR sends it again and again.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  std::string first;
  Clock::time_point firstSeen{};
  std::string next;
  while (next.empty() && Clock::now() < deadline) {
    const ReadBlockResult r = Take(5);
    ASSERT_TRUE(r.good);
    slave.Write(FreeFrame(kPreamble));
    if (r.text.size() <= 7) continue;
    if (first.empty()) {
      first = r.text;
      firstSeen = Clock::now();
    } else if (r.text != first) {
      next = r.text;
    }
  }
  ASSERT_FALSE(next.empty()) << first;
  EXPECT_GE(Clock::now() - firstSeen, milliseconds(250));
  EXPECT_GE(shop.GivenUp(5), 1u);
  EXPECT_LE(sim.OnLineQueued(5), 1u);  // the given-up one left the queue
}

}  // namespace
}  // namespace till::test
