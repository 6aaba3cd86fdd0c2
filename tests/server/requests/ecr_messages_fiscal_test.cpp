// Fiscal print questions answered from SET 13's queue, in new and old fiscal print mode.
#include "ecr_messages_fixture.h"
#include "server/requests/fiscal_data_checks.h"

namespace till::test {
using namespace till::hub;
namespace {

// Bytes written out, so the Extra is checked independently of how it is built.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

class FiscalPrintTest : public EcrMessagesTest {
 protected:
  FiscalPrintTest() {
    Hold(6, 13, 41);
    Hold(6, 14, 42);
    // All four bytes of this number differ, so their order inside Extra is visible; they form the
    // first four bytes of every Extra below.
    settings.NextNumber = 0x11223344;
  }
  std::vector<SentTo> ToBoth(const std::string& m) { return {{41, m}, {42, m}}; }
};

TEST_F(FiscalPrintTest, NewModeSellGivesDeliveryAnswerThenOutcome) {
  Queue(6, 13, 4, "1;2;3.5;1;");
  // In new mode the ECR gets the queued data at once, but the clients hear nothing until the send
  // result arrives; PendingState 102 marks that wait.
  OnLine(6, "16909060;3;5;x;");  // serial 0x01020304, exec mark 3
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer 1;2;3.5;1;"});
  EXPECT_TRUE(sender.sent.empty());
  EXPECT_EQ(state.Ecrs[6].Sets[13].PendingState, 102);
  EXPECT_EQ(settings.Ecr(6).EcrMode, 3);

  const std::string extra = Bytes({0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0, 4, 3, 2, 1, 3});
  Clear();
  // A successful send, 0, gives both the SET 13 and SET 14 holders a 160 message with the Extra
  // and the data, and parks the result for the next block.
  messages.AnswerSent(6, 0);
  EXPECT_EQ(sender.sent, ToBoth(Msg(13, 160, 6, 0, extra, "1;2;3.5;1;")));
  EXPECT_TRUE(state.Ecrs[6].Sets[13].ResultDue);
  EXPECT_EQ(state.Ecrs[6].Sets[13].PendingCmd, 0);

  // The mark went from 3 to 4, so the parked outcome goes out as Cmd 4 with code 0, and the parked
  // Extra is cleared.
  OnLine(6, "16909060;4;0;a;");  // the exec mark moved: executed
  EXPECT_EQ(sender.sent, ToBoth(Msg(13, 4, 6, 0, extra, "1;2;3.5;1;")));
  EXPECT_FALSE(state.Ecrs[6].Sets[13].ResultDue);
  EXPECT_TRUE(state.Ecrs[6].Sets[13].ResultExtra.empty());
}

TEST_F(FiscalPrintTest, UnchangedExecMarkReportsNotExecuted) {
  Queue(6, 13, 5, "p;");
  OnLine(6, "7;200;6;x;");
  // A timed-out send still parks the result. The next OnLine clears that send's messages, so only
  // the outcome is left to check.
  messages.AnswerSent(6, 3);  // the send timed out
  OnLine(6, "7;200;0;a;");
  ASSERT_EQ(sender.sent.size(), 2u);
  const auto outcome = ParseMessage(sender.sent[0].message);
  EXPECT_EQ(outcome->Cmd, 5);
  // Mark 200 did not change, so the code is 22; the last five bytes of Extra follow serial 7 and
  // mark 200.
  EXPECT_EQ(outcome->Code, 22);
  EXPECT_EQ(outcome->Extra, Bytes({0x44, 0x33, 0x22, 0x11, 1, 0, 0, 0, 7, 0, 0, 0, 200}));
}

TEST_F(FiscalPrintTest, OldModeReportsOnceWithTextCounters) {
  oldFPMode = true;
  settings.Ecr(6).EcrNumber = 12;
  settings.Ecr(6).EcrCounter = 4;
  Queue(6, 13, 4, "1;2;3.5;2;");
  OnLine(6, "555;3;5;x;");
  // Old mode reformats the data before the ECR gets it: price to two decimals, quantity to three,
  // with empty fields added.
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer 1;2;3.50;2.000;;;"});
  Clear();
  messages.AnswerSent(6, 0);
  EXPECT_TRUE(sender.sent.empty());
  OnLine(6, "555;3;0;a;");
  // There is only one report, after the next block. It has code 22 because mark 3 held, an empty
  // Extra, and the data followed by serial 555, mark 3, counter 4 and number 12 as text.
  EXPECT_EQ(sender.sent, ToBoth(Msg(13, 4, 6, 22, "", "1;2;3.5;2;555;3;4;12;")));
}

TEST_F(FiscalPrintTest, AskRecAnswerBlocks) {
  struct Case {
    uint8_t cop;
    std::string answer;
  };
  // Each COP puts its own letter in front of the data. COP 17 sends the data bare, and COP 10
  // sends an empty H answer whatever the data.
  const Case cases[] = {
      {4, "L;d;"},  {5, "X;d;"},  {6, "E;d;"},  {8, "C;d;"},  {9, "I;d;"}, {10, "H;;;;;;"},
      {13, "Z;d;"}, {14, "A;d;"}, {15, "Y;d;"}, {16, "V;d;"}, {17, "d;"},  {18, "D;d;"},
  };
  for (const Case& c : cases) {
    Queue(6, 13, c.cop, "d;");
    OnLine(6, "7;1;A;x;");
    EXPECT_EQ(poll.calls, std::vector<std::string>{"answer " + c.answer}) << int(c.cop);
    // The answer waits for its send result instead of being reported now.
    EXPECT_TRUE(state.WaitRes.Deferred);
    EXPECT_EQ(state.WaitRes.Cmd, c.cop);
  }
}

TEST_F(FiscalPrintTest, AskRecPaymentWithoutDataEndsTheDocument) {
  settings.Ecr(6).EcrNumber = 9;
  settings.NextNumber = 20;
  Queue(6, 13, 6, "");
  OnLine(6, "7;1;A;x;");
  // A payment with no data ends the document. The ECR's number moves to NextNumber after one save,
  // and Extra keeps the number that ended.
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer E;0;;;;;"});
  EXPECT_EQ(settings.Ecr(6).EcrNumber, 20);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(state.WaitRes.Extra.substr(0, 4), Bytes({9, 0, 0, 0}));  // the ended document

  Queue(6, 13, 6, "1;5;");
  OnLine(6, "7;2;A;x;");
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer E;1;5;"});
  // With data present, no new number is taken and nothing is saved.
  EXPECT_EQ(settings.Ecr(6).EcrNumber, 20);
  EXPECT_EQ(saves, 1);
}

TEST_F(FiscalPrintTest, Cop11AnswersAtOnceAndAfterTheSend) {
  Queue(6, 13, 11, "d;");
  OnLine(6, "7;1;A;x;");
  EXPECT_EQ(poll.calls, std::vector<std::string>{"answer F;;;;;;"});
  // COP 11 sends 160 with code 0 to both clients at once. The outcome then comes from the send
  // result, where 1 gives code 17, and nothing stays parked.
  ASSERT_EQ(sender.sent.size(), 2u);
  EXPECT_EQ(ParseMessage(sender.sent[0].message)->Cmd, 160);
  EXPECT_EQ(ParseMessage(sender.sent[0].message)->Code, 0);
  Clear();
  messages.AnswerSent(6, 1);
  ASSERT_EQ(sender.sent.size(), 2u);
  EXPECT_EQ(ParseMessage(sender.sent[0].message)->Cmd, 11);
  EXPECT_EQ(ParseMessage(sender.sent[0].message)->Code, 17);
  EXPECT_FALSE(state.Ecrs[6].Sets[13].ResultDue);
}

TEST_F(FiscalPrintTest, Cop12ReportsTheRequestItself) {
  // The fourth field chooses the answer: 3 or 7 give H, and empty gives F. The report drops the
  // type field and writes F4 as a plain number, empty as 0 and 007 as 7.
  for (const auto& [f4, answer, sent] :
       {std::tuple{"3", "H;;;;;;", "3"}, {"", "F;;;;;;", "0"}, {"007", "H;;;;;;", "7"}}) {
    Queue(6, 13, 12, "d;");
    OnLine(6, std::string("7;1;A;") + f4 + ";z;");
    EXPECT_EQ(poll.calls, std::vector<std::string>{std::string("answer ") + answer});
    EXPECT_TRUE(sender.sent.empty());
    Clear();
    messages.AnswerSent(6, 0);
    ASSERT_EQ(sender.sent.size(), 2u);
    const auto m = ParseMessage(sender.sent[0].message);
    EXPECT_EQ(m->Cmd, 12);
    EXPECT_EQ(m->Text, std::string("7;1;") + sent + ";z;");
    EXPECT_EQ(m->Extra.size(), 13u);
    EXPECT_FALSE(state.Ecrs[6].Sets[13].ResultDue);
  }
}

TEST_F(FiscalPrintTest, RefusedAndUnknownOperations) {
  struct Case {
    char type;
    uint8_t cop;
    int code;
    std::string log;
  };
  // A COP that the block type cannot carry out is refused with 5. An unknown COP gets 14 and a log
  // line with the COP in hex, so 19 shows as $13.
  const Case cases[] = {
      {'5', 9, 5, ""},
      {'6', 12, 5, ""},
      {'5', 7, 14, "AskFPSell: Unknown COP: $07"},
      {'6', 19, 14, "AskFPPrint: Unknown COP: $13"},
      {'A', 7, 14, "AskRec: Unknown COP: $07"},
  };
  for (const Case& c : cases) {
    Queue(6, 13, c.cop, "d;");
    OnLine(6, std::string("7;1;") + c.type + ";x;");
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
    ASSERT_EQ(sender.sent.size(), 2u);
    const auto m = ParseMessage(sender.sent[0].message);
    EXPECT_EQ(m->Cmd, c.cop);
    EXPECT_EQ(m->Code, c.code);
    EXPECT_EQ(state.Ecrs[6].Sets[13].PendingCmd, 0);
    if (!c.log.empty()) {
      EXPECT_NE(LogText().find(c.log + "\r\n"), std::string::npos) << c.log;
    }
  }
}

TEST_F(FiscalPrintTest, OperationsThatDoNotFitTheQuestionWait) {
  // A block whose type does not fit the queued COP, including COP 0, neither answers nor reports,
  // and the command stays queued.
  for (const auto& [type, cop] : {std::pair{'5', 5}, {'5', 0}, {'6', 4}, {'A', 0}}) {
    Queue(6, 13, static_cast<uint8_t>(cop), "d;");
    OnLine(6, std::string("7;1;") + type + ";x;");
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"});
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(state.Ecrs[6].Sets[13].PendingCmd, cop);  // still queued for the right question
  }
}

TEST_F(FiscalPrintTest, UnreportableRequestsAreLoggedAndLeaveTheQueue) {
  // A serial that is not a number or does not fit four bytes, or an F4 beyond a byte, is logged as
  // an invalid block and skipped. Nothing is sent and PendingState is still 101.
  const std::pair<uint8_t, std::string> cases[] = {
      {4, "abc;1;5;x;"},  // serial number cannot go into the binary Extra
      {4, "99999999999;1;5;x;"},
      {12, "7;1;A;300;"},  // F4 beyond a byte
      {12, "7;1;A;x;"},
  };
  for (const auto& [cop, block] : cases) {
    Queue(6, 13, cop, "d;");
    EXPECT_NO_THROW(OnLine(6, block));
    EXPECT_EQ(poll.calls, std::vector<std::string>{"skip"}) << block;
    EXPECT_TRUE(sender.sent.empty()) << block;
    EXPECT_EQ(state.OnlineEcr, 0);
    EXPECT_EQ(state.Ecrs[6].Sets[13].PendingState, 101) << block;
    EXPECT_NE(LogText().find("Invalid block from ECR 6  Block:" + block), std::string::npos);
  }
}

TEST_F(EcrMessagesTest, OldModeDataChecks) {
  struct Case {
    std::string (*check)(const std::string&);
    std::string in, out;
    const char* place;  // set when the data cannot be read
  };
  // Readable amounts are rounded, price to two places and quantity to three (12.345 to 12.35,
  // 0.0005 to 0.001). Unreadable data comes back unchanged, and the function name and block are
  // logged.
  const Case cases[] = {
      {CheckSell, "1;2;3.5;2;", "1;2;3.50;2.000;;;", nullptr},
      {CheckSell, "1;2;12.345;0.0005;", "1;2;12.35;0.001;;;", nullptr},
      {CheckSell, "1;2;x;2;", "1;2;x;2;", "CheckSell"},
      {CheckSell, "1;2;", "1;2;", "CheckSell"},
      {CheckPay, "4;1.5;", "4;;;;;", nullptr},
      {CheckPay, "1;7;", "1;7.00;;;;", nullptr},
      {CheckPay, "1;;", "1;;", "CheckPay"},
      {CheckPercRopo, "1;-2.5;", "1;-2.50;;;;", nullptr},
      {CheckPercRopo, "1;y;", "1;y;", "CheckPercRopo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.check(c.in), c.out) << c.in;
    if (c.place) {
      EXPECT_NE(LogText().find(std::string("EXCEPTION in ") + c.place), std::string::npos);
      EXPECT_NE(LogText().find("Block=" + c.in), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace till::test
