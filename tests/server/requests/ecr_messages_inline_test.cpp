// Commands queued on SET 5: what the ECR receives at its InLine poll and the one answer the
// client gets back.
#include "ecr_messages_fixture.h"

namespace till::test {
using namespace till::hub;
namespace {

TEST_F(EcrMessagesTest, InLineBlockCarriesThePrefixOfTheCommand) {
  struct Case {
    uint8_t cmd;
    std::string data, expected;
  };
  // The first field of this block becomes SerialNo 17.
  const std::string poll0 = "17;0;";  // the ECR's own InLine block
  // Most commands get one letter in front of their data. 17 is sent bare, while 19 and 7 send the
  // ECR's own block followed by the data.
  const Case cases[] = {
      {4, "2;1;", "R2;1;"}, {5, "x;", "Px;"},      {6, "16;1;Bread;1;", "W16;1;Bread;1;"},
      {8, "x;", "Tx;"},     {9, "x;", "Ix;"},      {10, "x;", "Cx;"},
      {11, "x;", "Yx;"},    {12, "x;", "Zx;"},     {13, "x;", "Bx;"},
      {16, "x;", "Vx;"},    {17, "x;", "x;"},      {18, "x;", "Dx;"},
      {19, "", "17;0;"},    {19, "x;", "17;0;x;"}, {7, "x;", "17;0;x;"},
  };
  for (const Case& c : cases) {
    Queue(3, 5, c.cmd, c.data);
    Clear();
    messages.DeliverCommand(3, poll0);
    EXPECT_EQ(poll.calls, std::vector<std::string>{"inline " + c.expected}) << int(c.cmd);
    EXPECT_EQ(state.WaitRes.SetNo, 5);
    EXPECT_EQ(state.WaitRes.Cmd, c.cmd);
    EXPECT_EQ(state.WaitRes.EcrNo, 3);
    EXPECT_EQ(state.WaitRes.Data, c.data);
  }
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(settings.Ecr(3).SerialNo, 17);
  EXPECT_EQ(settings.Ecr(3).EcrMode, 1);
  // Each InLine poll also sets EcrMode 1 and ModeTimer 15.
  EXPECT_EQ(settings.Ecr(3).ModeTimer, 15);
}

TEST_F(EcrMessagesTest, InLinePollWithNothingQueuedSkips) {
  settings.Ecr(3).SerialNo = 99;
  Clear();
  messages.DeliverCommand(3, "ab;");
  EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
  EXPECT_EQ(settings.Ecr(3).SerialNo, 0);  // not a number
  EXPECT_EQ(state.WaitRes.SetNo, 0);
}

TEST_F(EcrMessagesTest, CommandGetsOneAnswerWithCodeFromTheLine) {
  struct Case {
    LinkResult r;
    std::string answer;
    int code;
  };
  // With result 0, an answer starting with E gives 13 and any other answer gives 0. Failed results
  // map as LinkResultCode does.
  const Case cases[] = {
      {0, "OK;Bread;", 0}, {0, "E;12;", 13}, {1, "", 17},  {2, "", 21},
      {3, "", 10},         {4, "", 10},      {5, "", 255}, {6, "", 255},
  };
  Hold(3, 5, 1);
  Hold(3, 6, 2);
  for (const Case& c : cases) {
    Queue(3, 5, 6, "16;1;Bread;1;");
    messages.DeliverCommand(3, "17;0;");
    messages.CommandSent(3, 0);
    // 102 marks a command that was sent and is waiting for the ECR's answer.
    EXPECT_EQ(state.Ecrs[3].Sets[5].PendingState, 102);
    Clear();
    messages.CommandAnswered(3, c.answer, c.r);
    const std::string m = Msg(5, 6, 3, c.code, "", c.answer);
    // Holder and companion get the same message, and the queue is emptied.
    EXPECT_EQ(sender.sent, (std::vector<SentTo>{{1, m}, {2, m}})) << c.r;
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
    EXPECT_EQ(state.Ecrs[3].Sets[5].PendingCmd, 0);
    EXPECT_EQ(state.Ecrs[3].Sets[5].PendingState, 0);
  }
}

TEST_F(EcrMessagesTest, FailedSendAnswersAtOnceWithEmptyText) {
  Hold(3, 5, 1);
  for (const auto& [r, code] : {std::pair{1, 17}, {2, 21}, {3, 10}}) {
    Queue(3, 5, 4, "2;1;");
    messages.DeliverCommand(3, "17;0;");
    Clear();
    // A failed send answers the holder at once, with empty Text and the code for that link result.
    messages.CommandSent(3, r);
    EXPECT_EQ(sender.sent, (std::vector<SentTo>{{1, Msg(5, 4, 3, code, "", "")}}));
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
    EXPECT_EQ(state.Ecrs[3].Sets[5].PendingCmd, 0);
    EXPECT_EQ(state.Ecrs[3].Sets[5].PendingState, 0);
  }
}

TEST_F(EcrMessagesTest, LinkResultCodes) {
  // -1, which is not listed, maps to 255 just as 5 and 6 do.
  const std::pair<LinkResult, int> cases[] = {{0, 0},  {1, 17},  {2, 21},  {3, 10},
                                              {4, 10}, {5, 255}, {6, 255}, {-1, 255}};
  for (const auto& [r, code] : cases) EXPECT_EQ(LinkResultCode(r), code) << r;
}

}  // namespace
}  // namespace till::test
