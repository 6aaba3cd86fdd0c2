// An OnLine request that no client answers: the thread waits the full time, reports it, logs
// it, sends nothing and goes on polling. This test takes about six seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pol_thread_test_support.h"

namespace till::test {
using namespace till::hub;
namespace {

class PolThreadNoAnswer : public PolThreadTest {};

TEST_F(PolThreadNoAnswer, UnansweredOnLineRequestTimesOutAfterTheWait) {
  TempLog log;
  link->ScriptTake(3, lrOK, "12345;1;2;3;");
  Start({3}, 5);
  const auto request = events.WaitFor("OnLineRequest(3,");
  ASSERT_TRUE(request.has_value());
  const auto noAnswer = events.WaitFor("NoAnswer(3,", std::chrono::seconds(30));
  ASSERT_TRUE(noAnswer.has_value());
  EXPECT_GE(noAnswer->tick - request->tick, static_cast<int64_t>(kOnLineAnswerWaitMs));
  EXPECT_LT(noAnswer->tick - request->tick, 20000);
  ASSERT_TRUE(link->WaitForCalls(5));
  EXPECT_EQ(link->FirstCalls(5),
            (std::vector<std::string>{"FreeEcr", "TakeEcr(3)", "FreeEcr", "TakeEcr(3)", "FreeEcr"}));
  EXPECT_EQ(events.Texts(), (std::vector<std::string>{"OnLineRequest(3,12345;1;2;3;,0)", "NoAnswer(3,,0)"}));
  EXPECT_NE(log.Text().find("No answer from application for 6000 ms)\r\n"), std::string::npos) << log.Text();
}

}  // namespace
}  // namespace till::test
