// The poll loop against a scripted link: the frames it puts on the line, the events it raises,
// the log lines of link failures, the code table, the end by an exception and the destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/code_tables.h"
#include "pol_thread_test_support.h"

namespace till::test {
using namespace till::hub;
namespace {

using Calls = std::vector<std::string>;
using Events = std::vector<std::string>;

// The fixture gives a fake link, the thread and an event recorder; Start takes the ECR list and
// the count of link calls then awaited.
class PolThreadExchange : public PolThreadTest {};

// A round is one free frame, then a take of each ECR in ascending number whatever the order given;
// a silent take leads straight to the next.
TEST_F(PolThreadExchange, SilentEcrsGetOneFreeFramePerRound) {
  Start({5, 3}, 10);
  ASSERT_TRUE(link->WaitForCalls(10));
  EXPECT_EQ(link->FirstCalls(10), (Calls{"FreeEcr", "TakeEcr(3)", "TakeEcr(5)", "FreeEcr", "TakeEcr(3)",
                                         "TakeEcr(5)", "FreeEcr", "TakeEcr(3)", "TakeEcr(5)", "FreeEcr"}));
  EXPECT_TRUE(events.Texts().empty());
}

// After ECR 3 answers, a free frame ends that exchange before ECR 5 is taken; only the first take
// of 3 is scripted, so later ones are silent.
TEST_F(PolThreadExchange, SuccessfulTakeIsFollowedByAFreeFrameBeforeTheNextTake) {
  link->ScriptTake(3, lrOK, "1;");
  Start({3, 5}, 10);
  ASSERT_TRUE(link->WaitForCalls(10));
  EXPECT_EQ(link->FirstCalls(10), (Calls{"FreeEcr", "TakeEcr(3)", "FreeEcr", "TakeEcr(5)", "FreeEcr",
                                         "TakeEcr(3)", "TakeEcr(5)", "FreeEcr", "TakeEcr(3)", "TakeEcr(5)"}));
  EXPECT_EQ(events.Texts(), (Events{"InLineReady(3,1;,0)"}));
}

// Seven characters raise InLineReady, eight OnLineRequest; events read (ECR, block, result).
TEST_F(PolThreadExchange, BlockLengthDecidesBetweenInLineAndOnLine) {
  thread->OnOnLineRequest = Recorder("OnLineRequest", [](TPolThread& t) { t.SkipAnswer(); });
  link->ScriptTake(3, lrOK, "1234567");
  link->ScriptTake(5, lrOK, "12345678");
  Start({3, 5}, 8);
  ASSERT_TRUE(link->WaitForCalls(8));
  // Neither handler gives anything back, so nothing but take and free frames go out.
  EXPECT_EQ(link->FirstCalls(8), (Calls{"FreeEcr", "TakeEcr(3)", "FreeEcr", "TakeEcr(5)", "FreeEcr",
                                        "TakeEcr(3)", "TakeEcr(5)", "FreeEcr"}));
  EXPECT_EQ(events.Texts(), (Events{"InLineReady(3,1234567,0)", "OnLineRequest(5,12345678,0)"}));
}

// The InLine answer is awaited with an 8000 ms GetBlock, reported by InLineAnswer, and a free
// frame follows.
TEST_F(PolThreadExchange, InLineCommandIsSentAndItsAnswerAwaited) {
  thread->OnInLineReady = Recorder("InLineReady", [](TPolThread& t) { t.SetInLineCommand("R2;1;"); });
  link->ScriptTake(3, lrOK, "1;");
  link->ScriptGet(lrOK, "2;1;ANNA;");
  Start({3}, 6);
  ASSERT_TRUE(link->WaitForCalls(6));
  EXPECT_EQ(link->FirstCalls(6),
            (Calls{"FreeEcr", "TakeEcr(3)", "SendBlock(R2;1;)", "GetBlock(8000)", "FreeEcr", "TakeEcr(3)"}));
  EXPECT_EQ(events.Texts(),
            (Events{"InLineReady(3,1;,0)", "InLineSent(3,,0)", "InLineAnswer(3,2;1;ANNA;,0)"}));
}

// SkipAnswer in InLineReady keeps the command from being sent; in InLineSent it is sent but no
// answer is read. Each case builds its own link and thread.
TEST_F(PolThreadExchange, SkipAnswerEndsTheInLineExchangeWhereItIsCalled) {
  struct Case {
    const char* skipIn;
    Calls calls;
    Events events;
  };
  const std::vector<Case> cases = {
      {"InLineReady", {"FreeEcr", "TakeEcr(3)", "FreeEcr", "TakeEcr(3)"}, {"InLineReady(3,1;,0)"}},
      {"InLineSent",
       {"FreeEcr", "TakeEcr(3)", "SendBlock(X)", "FreeEcr", "TakeEcr(3)"},
       {"InLineReady(3,1;,0)", "InLineSent(3,,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skipIn);
    FakeComObject caseLink(1);
    EventRecorder caseEvents;
    TPolThread caseThread;
    // Declared after caseThread, so it is destroyed first and releases the fake before the thread
    // is joined.
    struct ReleaseFirst {  // lets the thread out of the fake before it is joined
      FakeComObject& held;
      ~ReleaseFirst() { held.Release(); }
    } releaseFirst{caseLink};
    caseThread.Link = &caseLink;
    const std::string skipIn = c.skipIn;
    // Each handler records its event; InLineReady always sets command X, and only the handler the
    // case names skips.
    auto handler = [&caseEvents, skipIn](const std::string& name) {
      return
          [&caseEvents, skipIn, name](TPolThread& t, uint8_t ecrNo, const std::string& block, LinkResult r) {
            caseEvents.Add(EventText(name, ecrNo, block, r));
            if (name == "InLineReady") t.SetInLineCommand("X");
            if (name == skipIn) t.SkipAnswer();
          };
    };
    caseThread.OnInLineReady = handler("InLineReady");
    caseThread.OnInLineSent = handler("InLineSent");
    caseThread.OnInLineAnswer = handler("InLineAnswer");
    caseLink.ScriptTake(3, lrOK, "1;");
    caseThread.AddEcr(3);
    caseLink.SetCap(c.calls.size());
    ASSERT_TRUE(caseLink.WaitForCalls(c.calls.size()));
    EXPECT_EQ(caseLink.FirstCalls(c.calls.size()), c.calls);
    EXPECT_EQ(caseEvents.Texts(), c.events);
  }
}

// With the answer skipped the thread goes straight on to the free frame and the next take.
TEST_F(PolThreadExchange, SkipAnswerInOnLineRequestMeansNoWaitAndNoSend) {
  thread->OnOnLineRequest = Recorder("OnLineRequest", [](TPolThread& t) { t.SkipAnswer(); });
  link->ScriptTake(3, lrOK, "12345;1;2;3;");
  Start({3}, 5);
  // Well below the 6000 ms an unanswered request waits.
  ASSERT_TRUE(link->WaitForCalls(5, std::chrono::milliseconds(4000)));
  EXPECT_EQ(link->FirstCalls(5), (Calls{"FreeEcr", "TakeEcr(3)", "FreeEcr", "TakeEcr(3)", "FreeEcr"}));
  EXPECT_EQ(events.Texts(), (Events{"OnLineRequest(3,12345;1;2;3;,0)"}));
}

// An answer set inside the request is sent once the handler returns, and OnLineSent follows.
TEST_F(PolThreadExchange, OnLineAnswerGivenInsideTheRequestIsSent) {
  thread->OnOnLineRequest = Recorder("OnLineRequest", [](TPolThread& t) { t.SetOnLineAnswer("0;"); });
  link->ScriptTake(3, lrOK, "12345;1;2;3;");
  Start({3}, 5);
  ASSERT_TRUE(link->WaitForCalls(5, std::chrono::milliseconds(4000)));
  EXPECT_EQ(link->FirstCalls(5), (Calls{"FreeEcr", "TakeEcr(3)", "SendBlock(0;)", "FreeEcr", "TakeEcr(3)"}));
  EXPECT_EQ(events.Texts(), (Events{"OnLineRequest(3,12345;1;2;3;,0)", "OnLineSent(3,,0)"}));
}

// Nothing answers inside the request, so the thread waits; SetOnLineAnswer from another thread
// ends the wait and the answer goes out.
TEST_F(PolThreadExchange, OnLineAnswerFromAnotherThreadEndsTheWait) {
  link->ScriptTake(7, lrOK, "12345;1;2;9;");
  Start({7}, 5);
  ASSERT_TRUE(events.WaitFor("OnLineRequest(7,"));
  EXPECT_EQ(link->Calls(), (Calls{"FreeEcr", "TakeEcr(7)"}));
  std::thread client([this] { thread->SetOnLineAnswer("7;OK;"); });
  client.join();
  ASSERT_TRUE(link->WaitForCall("SendBlock(7;OK;)"));
  ASSERT_TRUE(events.WaitFor("OnLineSent(7,"));
  EXPECT_EQ(events.Texts(), (Events{"OnLineRequest(7,12345;1;2;9;,0)", "OnLineSent(7,,0)"}));
}

// The NAK shows as result 1 in InLineSent, the broken answer as result 4 with an empty block in
// InLineAnswer; failing takes of ECR 5 add no calls or events.
TEST_F(PolThreadExchange, LinkFailuresAreLoggedAndReported) {
  TempLog log;
  thread->OnInLineReady = Recorder("InLineReady", [](TPolThread& t) { t.SetInLineCommand("X"); });
  link->ScriptTake(3, lrOK, "1;");
  link->ScriptSend(lrNAK);
  link->ScriptGet(lrByteTimeOut, "PART");  // a broken answer reaches nobody
  link->ScriptTake(5, lrByteTimeOut);
  link->ScriptTake(5, lrBadCRC);
  Start({3, 5}, 11);
  ASSERT_TRUE(link->WaitForCalls(11));
  EXPECT_EQ(link->FirstCalls(11),
            (Calls{"FreeEcr", "TakeEcr(3)", "SendBlock(X)", "GetBlock(8000)", "FreeEcr", "TakeEcr(5)",
                   "FreeEcr", "TakeEcr(3)", "TakeEcr(5)", "FreeEcr", "TakeEcr(3)"}));
  EXPECT_EQ(events.Texts(), (Events{"InLineReady(3,1;,0)", "InLineSent(3,,1)", "InLineAnswer(3,,4)"}));
  const std::string text = log.Text();
  for (const std::string& line :
       {"InLine SndErr: " + ResultText(lrNAK), "InLine RcvErr: " + ResultText(lrByteTimeOut),
        "Take error: " + ResultText(lrByteTimeOut), "Take error: " + ResultText(lrBadCRC)}) {
    EXPECT_NE(text.find(line + "\r\n"), std::string::npos) << line;
  }
  // A silent ECR is the normal case and leaves no trace.
  EXPECT_EQ(text.find("Take error: " + ResultText(lrTimeOut)), std::string::npos);
}

// The failed send logs its block as "Last send block" before the error; the next send logs its own
// as "Send block", and A1 never appears under that heading.
TEST_F(PolThreadExchange, FailedOnLineSendIsLoggedAndRecalledAtTheNextSend) {
  TempLog log;
  std::atomic<int> requests = 0;
  thread->OnOnLineRequest = Recorder(
      "OnLineRequest", [&requests](TPolThread& t) { t.SetOnLineAnswer(++requests == 1 ? "A1;" : "A2;"); });
  link->ScriptTake(3, lrOK, "12345;1;2;3;");
  link->ScriptTake(3, lrOK, "12345;1;2;3;");
  link->ScriptSend(lrNAK);
  Start({3}, 7);
  ASSERT_TRUE(link->WaitForCalls(7));
  EXPECT_EQ(link->FirstCalls(7), (Calls{"FreeEcr", "TakeEcr(3)", "SendBlock(A1;)", "FreeEcr", "TakeEcr(3)",
                                        "SendBlock(A2;)", "FreeEcr"}));
  EXPECT_EQ(events.Texts(), (Events{"OnLineRequest(3,12345;1;2;3;,0)", "OnLineSent(3,,1)",
                                    "OnLineRequest(3,12345;1;2;3;,0)", "OnLineSent(3,,0)"}));
  const std::string text = log.Text();
  const auto last = text.find("Last send block: A1;\r\n");
  const auto error = text.find("OnLine SndErr: " + ResultText(lrNAK) + "\r\n");
  const auto recalled = text.find("Send block: A2;\r\n");
  ASSERT_NE(last, std::string::npos);
  ASSERT_NE(error, std::string::npos);
  ASSERT_NE(recalled, std::string::npos);
  EXPECT_LT(last, error);
  EXPECT_LT(error, recalled);
  EXPECT_EQ(text.find("Send block: A1;"), std::string::npos);
}

// The default table turns the received 0x60 into 0xC0 and 0x7B into 0xDC, and sends "abc" as
// "ABC".
TEST_F(PolThreadExchange, TextsPassTheDefaultCodeTableBothWays) {
  thread->OnInLineReady = Recorder("InLineReady", [](TPolThread& t) { t.SetInLineCommand("abc"); });
  link->ScriptTake(3, lrOK, "1;\x60");
  link->ScriptGet(lrOK, "\x7B;");
  Start({3}, 5);
  ASSERT_TRUE(link->WaitForCalls(5));
  EXPECT_EQ(link->FirstCalls(5),
            (Calls{"FreeEcr", "TakeEcr(3)", "SendBlock(ABC)", "GetBlock(8000)", "FreeEcr"}));
  EXPECT_EQ(events.Texts(),
            (Events{"InLineReady(3,1;\xC0,0)", "InLineSent(3,,0)", "InLineAnswer(3,\xDC;,0)"}));
}

// The receive map is indexed by the byte itself, the send map at kSendMapOffset plus the byte;
// table 1 sends y as Y here.
TEST_F(PolThreadExchange, SetCodeTableReplacesTheTable) {
  CodeTable table = CodeTableBytes(1);
  table['Q'] = 'Z';                   // receive map
  table[kSendMapOffset + 'x'] = '!';  // send map
  thread->SetCodeTable(table);
  thread->OnOnLineRequest = Recorder("OnLineRequest", [](TPolThread& t) { t.SetOnLineAnswer("xy"); });
  link->ScriptTake(3, lrOK, "12345;Q;");
  Start({3}, 3);
  ASSERT_TRUE(link->WaitForCalls(3));
  EXPECT_EQ(link->FirstCalls(3), (Calls{"FreeEcr", "TakeEcr(3)", "SendBlock(!Y)"}));
  ASSERT_TRUE(events.WaitFor("OnLineRequest"));
  EXPECT_EQ(events.Texts().front(), "OnLineRequest(3,12345;Z;,0)");
}

// Call 2 counted from 0 is the third, TakeEcr(5); the throw ends the thread, and the log gives the
// exception class, then its message on the next line.
TEST_F(PolThreadExchange, ExceptionFromTheLinkEndsTheThreadAndIsLogged) {
  TempLog log;
  link->ThrowAtCall(2, "Port not open COM1!");
  Start({3, 5}, 40);
  ASSERT_TRUE(thread->WaitFor(10000));
  EXPECT_EQ(link->Calls(), (Calls{"FreeEcr", "TakeEcr(3)", "TakeEcr(5)"}));
  EXPECT_NE(log.Text().find("EXCEPTION in TPolThread.Execute - EFakeLinkError:\r\nPort not open COM1!\r\n"),
            std::string::npos)
      << log.Text();
}

// With no Link the thread logs an EPolThreadError and ends at once.
TEST(PolThreadWithoutLink, EndsAtOnceAndLogsWhy) {
  TempLog log;
  TPolThread thread;
  thread.Resume();
  ASSERT_TRUE(thread.WaitFor(10000));
  EXPECT_NE(log.Text().find(
                "EXCEPTION in TPolThread.Execute - EPolThreadError:\r\nCommunication object not assigned !"),
            std::string::npos)
      << log.Text();
}

// Yields until Suspended holds, giving up after 10 s.
bool WaitUntilSuspended(const TPolThread& thread) {
  const int64_t deadline = TickMs() + 10000;
  while (!thread.Suspended()) {
    if (TickMs() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// With no ECRs the thread sends one free frame and suspends; AddEcr resumes it straight into a
// take. After ClearEcrs it suspends again, and the search for TakeEcr(6) starts at the calls made
// before AddEcr.
TEST_F(PolThreadExchange, EmptyListSuspendsTheThreadAndAddEcrResumesIt) {
  Start({}, 40);
  ASSERT_TRUE(link->WaitForCalls(1));
  ASSERT_TRUE(WaitUntilSuspended(*thread));
  link->SetCap(5);
  thread->AddEcr(4);
  ASSERT_TRUE(link->WaitForCalls(5));
  // No free frame of its own after the resumption: the take comes first.
  EXPECT_EQ(link->FirstCalls(5), (Calls{"FreeEcr", "TakeEcr(4)", "FreeEcr", "TakeEcr(4)", "FreeEcr"}));

  thread->ClearEcrs();
  link->SetCap(1000);
  ASSERT_TRUE(WaitUntilSuspended(*thread));
  const std::size_t before = link->Calls().size();
  thread->AddEcr(6);
  ASSERT_TRUE(link->WaitForCall("TakeEcr(6)", before).has_value());
}

// The destructor ends a suspended thread and calls Close(false), which sends a free frame.
TEST_F(PolThreadExchange, DestructionEndsASuspendedThreadAndClosesTheLinkWithAFreeFrame) {
  Start({}, 40);
  ASSERT_TRUE(link->WaitForCalls(1));
  thread.reset();
  EXPECT_EQ(link->Calls(), (Calls{"FreeEcr", "Close(0)"}));
}

// Destruction cuts short the 6000 ms OnLine wait; nothing is sent before Close(0).
TEST_F(PolThreadExchange, DestructionDoesNotWaitOutAnOnLineRequest) {
  link->ScriptTake(3, lrOK, "12345;1;2;3;");
  Start({3}, 40);
  ASSERT_TRUE(events.WaitFor("OnLineRequest"));
  const int64_t start = TickMs();
  thread.reset();
  EXPECT_LT(TickMs() - start, 4000);
  EXPECT_EQ(link->Calls(), (Calls{"FreeEcr", "TakeEcr(3)", "Close(0)"}));
  EXPECT_EQ(events.Texts(), (Events{"OnLineRequest(3,12345;1;2;3;,0)"}));
}

}  // namespace
}  // namespace till::test
