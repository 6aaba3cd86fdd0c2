// OnLine messages: notifications, forwarded requests, repeated and malformed blocks.
#include "ecr_messages_fixture.h"
#include "server/line/pol_thread.h"

namespace till::test {
using namespace till::hub;
namespace {

TEST_F(EcrMessagesTest, NotificationsGoToListenersFirstThenSet1And2WithCounters) {
  struct Case {
    int n;
    std::string block;
    int code;
    std::string text;  // without the counters
  };
  // The type picks the code: 0, G and empty give 128, B gives 130, F 133 and 2 134. The text drops
  // the type field, and an empty exec mark becomes 0.
  const Case cases[] = {
      {1, "1001;5;0;a;b;", 128, "1001;5;a;b;"},
      {2, "1001;5;G;a;b;", 128, "1001;5;a;b;"},
      {3, "1001;5;B;a;", 130, "1001;5;a;"},
      {4, "1001;5;F;a;", 133, "1001;5;a;"},
      {5, "1001;;;a;", 128, "1001;0;a;"},                    // empty exec mark and type
      {6, "1001;5;2;;x;12345;", 134, "1001;5;0;x;123.45;"},  // F4 normalised, F6 in hundredths
      {7, "1001;5;2;1;x;1.5;", 134, "1001;5;1;x;1.5;"},
  };
  // Each case uses a new ECR, which takes its first number from NextNumber: ECR 1 gets 40 and ECR
  // 2 gets 41, so ECR n carries 39 + n.
  settings.NextNumber = 40;
  for (const Case& c : cases) {
    settings.Ecr(c.n).EcrCounter = 7;
    Hold(c.n, 1, 11);
    Hold(c.n, 2, 12);
    Listen(c.n, 21);
    Listen(c.n, 22);
    // An online wait is set on another ECR, and OnlineEcr is expected back at 0 after the
    // notification.
    state.SetOnline(9, 9);
    OnLine(c.n, c.block);
    const std::string text = c.text + "7;" + std::to_string(39 + c.n) + ";";
    const std::string h = "1;" + std::to_string(c.code) + ";";
    // Listeners get a SET 254 copy with Cmd 128 and an Extra that names the SET and code the
    // holders receive.
    const std::string copy = Msg(254, 128, c.n, 0, h, text);
    const std::string m = Msg(1, c.code, c.n, 0, "", text);
    EXPECT_EQ(sender.sent, (std::vector<SentTo>{{21, copy}, {22, copy}, {11, m}, {12, m}})) << c.block;
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
    EXPECT_EQ(state.OnlineEcr, 0);
    // The text carries counter 7, and the stored counter then moves on to 8.
    EXPECT_EQ(settings.Ecr(c.n).EcrCounter, 8);
    EXPECT_EQ(settings.Ecr(c.n).SerialNo, 1001);
    EXPECT_EQ(settings.Ecr(c.n).EcrMode, 2);
    EXPECT_EQ(settings.Ecr(c.n).ModeTimer, 15);
  }
  // One save per notification: the counter it carries is on disk before it is sent.
  EXPECT_EQ(saves, 7);
}

TEST_F(EcrMessagesTest, RepeatedBlockIsNotifiedOnce) {
  Hold(2, 1, 11);
  // This first block takes the counter from 1 to 2.
  OnLine(2, "1001;5;0;a;");
  EXPECT_EQ(sender.sent.size(), 1u);
  OnLine(2, "1001;5;0;a;");
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
  // The repeat is logged with its type field removed, and nothing is sent.
  EXPECT_NE(LogText().find("Repeated block: 1001;5;a;\r\n"), std::string::npos) << LogText();
  EXPECT_EQ(settings.Ecr(2).EcrCounter, 2);  // the repeat took no counter
  // A block that differs only in its data is notified again.
  OnLine(2, "1001;5;0;b;");
  EXPECT_EQ(sender.sent.size(), 1u);
}

TEST_F(EcrMessagesTest, ForwardedRequestsGoToTheSetOfTheirType) {
  struct Case {
    std::string block;
    int set, code;
    std::string text;  // without counter and document number
  };
  // The type selects both the SET and the code. For type C, F6 only chooses 144 or 145 and is left
  // out of the text.
  const Case cases[] = {
      {"7;1;1;x;", 1, 129, "7;1;x;"},
      {"7;1;7;x;", 1, 132, "7;1;x;"},
      {"7;1;4;x;", 11, 128, "7;1;x;"},
      {"7;1;8;x;;12.34;", 9, 128, "7;1;x;0;1234;"},  // F5 normalised, F6 without its point
      {"7;1;9;x;5;1.5;", 9, 129, "7;1;x;5;15;"},
      {"7;1;D;x;5;1;", 9, 130, "7;1;x;5;1;"},
      {"7;1;E;x;5;1;", 9, 131, "7;1;x;5;1;"},
      {"7;1;C;;;150;z;", 1, 145, "7;1;0;0;z;"},  // F6 is cut: it only chose the code
      {"7;1;C;1;2;-5;z;", 1, 144, "7;1;1;2;z;"},
      {"7;1;C;1;2;;z;", 1, 145, "7;1;1;2;z;"},
  };
  settings.NextNumber = 5;
  for (const Case& c : cases) {
    // State and the ECR record are reset, so each case starts from counter 1 and takes a fresh
    // number.
    state.Reset();
    settings.Ecr(4) = TEcrRecord{};
    Hold(4, c.set, 31);
    Hold(4, c.set + 1, 32);
    Listen(4, 21);
    OnLine(4, c.block);
    // The counter 1 and the ECR's current number follow the text.
    const std::string text = c.text + "1;" + std::to_string(settings.Ecr(4).EcrNumber) + ";";
    const std::string m = Msg(c.set, c.code, 4, 0, "", text);
    const std::string h = std::to_string(c.set) + ";" + std::to_string(c.code) + ";";
    EXPECT_EQ(sender.sent, (std::vector<SentTo>{{21, Msg(254, 128, 4, 0, h, text)}, {31, m}, {32, m}}))
        << c.block;
    // A forwarded request holds the poll thread until the client answers, so OnlineEcr and
    // OnlineSet stay set.
    EXPECT_TRUE(poll.calls.empty()) << c.block;  // the poll thread waits for the client
    EXPECT_EQ(state.OnlineEcr, 4);
    EXPECT_EQ(state.OnlineSet, c.set);
  }
}

TEST_F(EcrMessagesTest, ForwardedRequestWithoutHolderIsSkipped) {
  Hold(4, 2, 32);  // only the companion
  // With no holder of SET 1 the request is skipped, and no counter is spent.
  OnLine(4, "7;1;1;x;");
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
  EXPECT_EQ(state.OnlineEcr, 0);
  EXPECT_EQ(settings.Ecr(4).EcrCounter, 1);
}

TEST_F(EcrMessagesTest, ClientAnswerReachesTheEcrAndTheLineResultComesBack) {
  Hold(4, 1, 31);
  Hold(4, 2, 32);
  OnLine(4, "7;1;1;x;");
  Clear();
  clients.HandleClientMessage(31, Msg(1, 8, 4, 0, "", "1;"));  // answer with "C;" in front
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer C;1;"});
  for (const auto& [r, code] : {std::pair{0, 0}, {3, 10}}) {
    Clear();
    // The send result of the answer reaches holder and companion: 0 becomes code 0 and 3 becomes
    // code 10.
    messages.AnswerSent(4, r);
    const std::string m = Msg(1, 8, 4, code, "", "C;1;");
    EXPECT_EQ(sender.sent, (std::vector<SentTo>{{31, m}, {32, m}}));
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
  }
}

TEST_F(EcrMessagesTest, WiredEventsReachTheHandlers) {
  TPolThread thread;
  // Wire hooks the handlers to the thread's events, so calling an event directly drives them.
  messages.Wire(thread);
  Hold(4, 1, 31);
  thread.OnOnLineRequest(thread, 4, "7;1;1;x;", 0);
  EXPECT_EQ(state.OnlineEcr, 4);
  thread.OnNoAnswer(thread, 4, "", 0);  // the client let the 6000 ms pass
  EXPECT_EQ(state.OnlineEcr, 0);
  EXPECT_EQ(state.OnlineSet, 0);
  Queue(4, 5, 4, "2;1;");
  Clear();
  // An InLine ready event delivers the command queued on SET 5.
  thread.OnInLineReady(thread, 4, "7;0;", 0);
  EXPECT_EQ(poll.calls, std::vector<std::string>{"inline R2;1;"});
}

TEST_F(EcrMessagesTest, MalformedBlocksAreLoggedAndSkipped) {
  const std::string cases[] = {
      "12345678",       // no field at all
      "1234;5678;",     // no type field
      "1234;300;0;a;",  // exec mark beyond a byte
      "1234;-1;0;a;",  "1234;abc;0;a;",
  };
  Hold(3, 1, 11);
  state.Ecrs[3].ExecMark = 7;
  settings.Ecr(3).SerialNo = 55;
  for (const std::string& block : cases) {
    state.SetOnline(3, 1);
    EXPECT_NO_THROW(OnLine(3, block));
    EXPECT_TRUE(sender.sent.empty()) << block;
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"}) << block;
    EXPECT_EQ(state.OnlineEcr, 0);
    // ExecMark and SerialNo keep their earlier values, so a bad block changes nothing and only
    // ends the online wait with a skip.
    EXPECT_EQ(state.Ecrs[3].ExecMark, 7);
    EXPECT_EQ(settings.Ecr(3).SerialNo, 55);
    EXPECT_NE(LogText().find("Invalid block from ECR 3  Block:" + block + "\r\n"), std::string::npos)
        << block;
  }
}

TEST_F(EcrMessagesTest, UnknownTypeIsLoggedWithoutItsTypeField) {
  Hold(3, 1, 11);
  state.SetOnline(3, 1);
  OnLine(3, "1234;5;Z;a;");
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
  EXPECT_EQ(state.OnlineEcr, 0);
  // ModeTimer stays 0: the unknown block set no mode timer.
  EXPECT_EQ(settings.Ecr(3).ModeTimer, 0);
  EXPECT_NE(LogText().find("Unknown message from ECR 3  Block:1234;5;a;\r\n"), std::string::npos);
}

TEST_F(EcrMessagesTest, NewNumberSavesAndNeverReusesANumber) {
  // The save always succeeds and counts its calls.
  EcrCounters counters(settings, [this] { return ++saves > 0; });
  settings.NextNumber = 10;
  EXPECT_EQ(counters.NewNumber(1), 10);  // the ECR first gets 10, which then ends
  EXPECT_EQ(settings.Ecr(1).EcrNumber, 11);
  EXPECT_EQ(saves, 1);
  // ECR 2 has no number yet, so reading it takes 12 from NextNumber. The next two calls return 11
  // and 12, give ECR 1 13 and ECR 2 14, and leave NextNumber at 15.
  EXPECT_EQ(counters.CurrentNumber(2), 12);
  EXPECT_EQ(counters.NewNumber(1), 11);
  EXPECT_EQ(counters.NewNumber(2), 12);
  EXPECT_EQ(settings.Ecr(1).EcrNumber, 13);
  EXPECT_EQ(settings.Ecr(2).EcrNumber, 14);
  EXPECT_EQ(settings.NextNumber, 15);
  EXPECT_EQ(saves, 3);

  settings.Ecr(1).EcrCounter = 65535;
  EXPECT_EQ(counters.NextCounter(1), 65535);
  // The counter wraps from 65535 to 0, and after NewNumber it reads 1.
  EXPECT_EQ(counters.CurrentCounter(1), 0);
  counters.NewNumber(1);
  EXPECT_EQ(counters.CurrentCounter(1), 1);

  settings.NextNumber = 0;  // a damaged record: 0 would read as "no number yet"
  // A NextNumber of 0 is skipped, so ECR 5 gets 1.
  EXPECT_EQ(counters.CurrentNumber(5), 1);
}

}  // namespace
}  // namespace till::test
