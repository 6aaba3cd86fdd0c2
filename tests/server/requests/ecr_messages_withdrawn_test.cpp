// A SET 5 command that its client withdraws while it is on the line (cancel, leaving, or
// cancel and queue the next): the late outcome of the old command must not answer, clear or
// stand in for the command queued after it. Each queued command gets exactly one answer.
#include "ecr_messages_fixture.h"

namespace till::test {
using namespace till::hub;
namespace {

class WithdrawnCommand : public EcrMessagesTest {
 protected:
  void Request(uint16_t id, uint8_t set, uint8_t cmd, const std::string& text = {}) {
    clients.HandleClientMessage(id, Msg(set, cmd, 3, 0, "", text));
  }
  // Messages with SetNo 5 that went to the client.
  std::vector<std::string> Set5To(uint16_t id) const {
    std::vector<std::string> out;
    for (const SentTo& s : sender.sent) {
      if (s.id == id && static_cast<uint8_t>(s.message[0]) == 5) out.push_back(s.message);
    }
    return out;
  }
};

enum class When { DuringSend, AwaitingAnswer };
enum class How { Cancel, CancelAndQueueAnother, LeaveAndAnotherQueues };

TEST_F(WithdrawnCommand, LateOutcomeNeitherAnswersNorClearsTheNextCommand) {
  struct Case {
    When when;
    How how;
    LinkResult sent;    // outcome of the send
    LinkResult answer;  // outcome of the wait for the ECR's answer (when the send went out)
  };
  const Case cases[] = {
      {When::DuringSend, How::Cancel, lrOK, lrOK},
      {When::DuringSend, How::Cancel, lrNAK, lrOK},
      {When::DuringSend, How::CancelAndQueueAnother, lrOK, lrOK},
      {When::DuringSend, How::CancelAndQueueAnother, lrTimeOut, lrOK},
      {When::DuringSend, How::LeaveAndAnotherQueues, lrOK, lrOK},
      {When::AwaitingAnswer, How::Cancel, lrOK, lrOK},
      {When::AwaitingAnswer, How::CancelAndQueueAnother, lrOK, lrOK},
      {When::AwaitingAnswer, How::CancelAndQueueAnother, lrOK, lrTimeOut},
      {When::AwaitingAnswer, How::LeaveAndAnotherQueues, lrOK, lrOK},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k++);
    state.Reset();
    Request(1, 5, 1);  // client 1 takes SET 5 of ECR 3
    Request(1, 5, 4, "2;1;");
    messages.DeliverCommand(3, "17;0;");

    uint16_t next = 0;  // the client whose command follows, if any
    auto withdraw = [&] {
      Clear();
      switch (c.how) {
        case How::Cancel: Request(1, 5, 3); break;
        case How::CancelAndQueueAnother:
          Request(1, 5, 3);
          Request(1, 5, 6, "2;1;Bob;");
          next = 1;
          break;
        case How::LeaveAndAnotherQueues:
          clients.ClientGone(1);
          Request(2, 5, 1);
          Request(2, 5, 6, "2;1;Bob;");
          next = 2;
          break;
      }
      Clear();
    };

    if (c.when == When::DuringSend) withdraw();
    messages.CommandSent(3, c.sent);
    if (c.when == When::AwaitingAnswer) withdraw();
    if (c.sent == lrOK) messages.CommandAnswered(3, "2;1;Anna;", c.answer);

    EXPECT_TRUE(Set5To(1).empty()) << "the withdrawn command was answered";
    EXPECT_TRUE(Set5To(2).empty());
    const TSetDescr& set = state.Ecrs[3].Sets[5];
    if (next == 0) {
      EXPECT_EQ(set.PendingCmd, 0);
      EXPECT_EQ(set.PendingState, 0);
      continue;
    }
    // The command queued after the withdrawn one is still queued, then served once.
    EXPECT_EQ(set.PendingCmd, 6);
    EXPECT_EQ(set.PendingState, 101);
    Clear();
    messages.DeliverCommand(3, "17;0;");
    EXPECT_EQ(poll.calls, std::vector<std::string>{"inline W2;1;Bob;"});
    messages.CommandSent(3, lrOK);
    messages.CommandAnswered(3, "2;1;Bob;", lrOK);
    EXPECT_EQ(Set5To(next), std::vector<std::string>{Msg(5, 6, 3, 0, "", "2;1;Bob;")});
    EXPECT_EQ(set.PendingState, 0);
  }
}

TEST_F(WithdrawnCommand, UntouchedCommandIsStillAnsweredOnce) {
  Request(1, 5, 1);
  Request(1, 5, 4, "2;1;");
  Request(1, 5, 7);  // a state query changes nothing
  messages.DeliverCommand(3, "17;0;");
  messages.CommandSent(3, lrOK);
  EXPECT_EQ(state.Ecrs[3].Sets[5].PendingState, 102);
  Clear();
  messages.CommandAnswered(3, "2;1;Anna;", lrOK);
  EXPECT_EQ(Set5To(1), std::vector<std::string>{Msg(5, 4, 3, 0, "", "2;1;Anna;")});
}

}  // namespace
}  // namespace till::test
