/*
 * Tests TClientRequests by feeding it built client messages and checking three things: the replies
 * recorded by a fake sender, the calls made on a recording poll object, and the shared
 * TRequestState. The fixture gives the requests object a password map keyed by SET, an
 * old-fiscal-mode flag and a version string, and reads them through lambdas so a test can change
 * them after construction. Req clears the record before each message, so its result holds only
 * that message's replies. CodeTo checks that at most one reply went to a given client. The cases
 * cover refusal codes, taking and releasing SETs, exclusion between SETs, companion copies,
 * listeners, server queries, client loss, failing sends and a seeded random run that checks the
 * table stays consistent.
 */
#include "server/requests/client_requests.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "common/client_message.h"
#include "request_fakes.h"

namespace till::hub {
namespace {

// One recorded send: the client it went to and the message parsed back into fields, so tests
// compare codes and texts instead of raw bytes.
struct Sent {
  uint16_t id;
  ClientMessage m;
};

struct FakeSender : IClientSender {
  std::vector<Sent> sent;
  // Clients listed in failing make SendData throw before anything is recorded. dropped collects
  // each id passed to DropClient, which the failing-client case expects TClientRequests to call.
  std::vector<uint16_t> failing, dropped;
  void SendData(uint16_t id, const std::string& message) override {
    for (uint16_t f : failing) {
      if (f == id) throw std::runtime_error("TSockServer - SendData: Socket is NOT assigned !");
    }
    // The parse result is dereferenced without a check, so every message the server sends is
    // assumed to parse.
    sent.push_back({id, *ParseMessage(message)});
  }
  void DropClient(uint16_t id) override { dropped.push_back(id); }
};

class ClientRequestsTest : public ::testing::Test {
 protected:
  // The lambdas read passwords and oldFPMode through this at each call, so a test can change them
  // later, and map operator[] yields an empty string for an unlisted SET. requests is declared
  // last, so state, poll and sender already exist when it is built.
  ClientRequestsTest()
      : requests(state, poll, sender,
                 {[this](int k) { return passwords[k]; }, [this] { return oldFPMode; }, "v1.0.0.1"}) {}

  // Sends a request and returns what the server sent because of it.
  std::vector<Sent> Req(uint16_t id, int s, int c, int n, const std::string& text = {}) {
    sender.sent.clear();
    // Code is 0 and Extra is empty. The int arguments are narrowed to bytes, so SET 253, 254 and
    // 255 pass through as they are.
    requests.HandleClientMessage(id, BuildMessage(static_cast<uint8_t>(s), static_cast<uint8_t>(c),
                                                  static_cast<uint8_t>(n), 0, {}, text));
    return sender.sent;
  }
  // The one answer to the sender, checked for its header.
  int CodeTo(uint16_t id, const std::vector<Sent>& sent) {
    // The code stays -1 when nothing went to id, so a missing answer fails any comparison with a
    // real code.
    int code = -1, count = 0;
    for (const Sent& s : sent) {
      if (s.id == id) {
        code = s.m.Code;
        ++count;
      }
    }
    EXPECT_LE(count, 1) << "more than one answer to client " << id;
    return code;
  }

  // Listeners in these tests register with "lis", the value stored under 15.
  std::map<int, std::string> passwords{{1, "one"}, {5, "five"}, {7, ""}, {15, "lis"}};
  bool oldFPMode = false;
  TRequestState state;
  test::RecordingPoll poll;
  FakeSender sender;
  TClientRequests requests;
};

TEST_F(ClientRequestsTest, DispatchRefusals) {
  struct Case {
    int s, c, n;
    int code;
  };
  // Each case expects exactly one answer: 19 for an unknown SET, 14 for a command out of range or
  // without a handler, and 20 for an ECR outside 1..99.
  const Case cases[] = {
      {0, 1, 1, 19},   {15, 1, 1, 19},    {253, 1, 1, 19},                 // unknown SET
      {1, 0, 1, 14},   {1, 20, 1, 14},                                     // command outside 1..19
      {1, 1, 0, 20},   {1, 1, 100, 20},                                    // ECR outside 1..99
      {3, 4, 1, 14},   {5, 14, 1, 14},    {11, 8, 1, 14},  {2, 3, 1, 14},  // not in the handler table
      {254, 1, 0, 20}, {254, 1, 100, 20},                                  // listener on a wrong ECR
  };
  for (const Case& c : cases) {
    const auto sent = Req(9, c.s, c.c, c.n, "x");
    ASSERT_EQ(sent.size(), 1u) << c.s << "/" << c.c << "/" << c.n;
    EXPECT_EQ(sent[0].id, 9);
    EXPECT_EQ(sent[0].m.Code, c.code) << c.s << "/" << c.c << "/" << c.n;
    EXPECT_EQ(sent[0].m.SetNo, c.s);
    EXPECT_EQ(sent[0].m.EcrNo, c.n);
  }
  // None of these refusals touches polling.
  EXPECT_TRUE(poll.calls.empty());
}

TEST_F(ClientRequestsTest, TakeSetPollsTheEcrAndExclusionComesBeforePassword) {
  auto sent = Req(1, 1, 1, 4, "one");
  ASSERT_EQ(CodeTo(1, sent), 0);
  EXPECT_EQ(sent[0].m.Text, "TILLHUB");
  // The first held SET on an ECR starts polling it: add, then noise on, then skip.
  EXPECT_EQ(poll.calls, (std::vector<std::string>{"add 4", "noise on", "skip"}));
  EXPECT_TRUE(requests.IsSetHeld(4, 1));
  EXPECT_TRUE(state.PollingActive);

  // SET 3 and 7 of ECR 4 are excluded by SET 1, even with a wrong or right password.
  sent = Req(2, 3, 1, 4, "wrong");
  // SET 3 has no password, so "wrong" would fail a password check; getting 2 rather than 8 shows
  // exclusion is checked first.
  EXPECT_EQ(CodeTo(2, sent), 2);
  EXPECT_EQ(sent[0].m.Text, "TILLHUB");
  EXPECT_EQ(CodeTo(2, Req(2, 7, 1, 4, "")), 2);
  // SET 5 is not excluded by SET 1 on ECR 4, so here the password decides: 8 when it is wrong, 0
  // when it matches.
  EXPECT_EQ(CodeTo(2, Req(2, 5, 1, 4, "nope")), 8);
  EXPECT_EQ(CodeTo(2, Req(2, 5, 1, 4, "five")), 0);
  EXPECT_EQ(CodeTo(2, Req(2, 7, 1, 5, "")), 0);      // ECR 5 is unaffected by ECR 4
  // Client 2 took SET 7 on ECR 5 just before, which is why SET 5 there is refused.
  EXPECT_EQ(CodeTo(3, Req(3, 5, 1, 5, "five")), 2);  // SET 7 held: 2, not a password check
  EXPECT_EQ(CodeTo(1, Req(1, 1, 1, 4, "one")), 2);   // taking your own SET again
  // Only SET 1 and SET 5 were taken on ECR 4; refused takes, including client 1's repeat of SET 1,
  // do not count.
  EXPECT_EQ(state.Ecrs[4].TakeCount, 2);
}

TEST_F(ClientRequestsTest, EmptyPasswordAndPasswordOfNineCharacters) {
  passwords[9] = "";
  EXPECT_EQ(CodeTo(1, Req(1, 9, 1, 1, "")), 0);  // an empty Text is an empty password
  passwords[11] = "123456789";
  // The trailing semicolon is not part of the password, so the nine characters match; eight
  // characters do not, and give 8.
  EXPECT_EQ(CodeTo(1, Req(1, 11, 1, 1, "123456789;")), 0);
  EXPECT_EQ(CodeTo(2, Req(2, 11, 1, 2, "12345678")), 8);
}

TEST_F(ClientRequestsTest, CompanionGetsCopiesButNeverThePassword) {
  ASSERT_EQ(CodeTo(7, Req(7, 6, 1, 3, "")), 0);  // companion of SET 5
  auto sent = Req(1, 5, 1, 3, "five");
  // The three sends, in order: the request copy to companion 7 with Text emptied, the answer to 1,
  // and the answer's copy to 7.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, 7);  // the copy of the request comes first, without the password
  EXPECT_EQ(sent[0].m.Cmd, 1);
  EXPECT_EQ(sent[0].m.Text, "");
  EXPECT_EQ(sent[1].id, 1);
  EXPECT_EQ(sent[2].id, 7);
  EXPECT_EQ(sent[2].m.Text, "TILLHUB");

  // Cmd 4 is queued instead of answered: PendingState becomes 101 and only the copy goes out.
  sent = Req(1, 5, 4, 3, "2;1;");  // queued: the companion sees the request, nobody an answer
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 7);
  EXPECT_EQ(sent[0].m.Text, "2;1;");
  EXPECT_EQ(state.Ecrs[3].Sets[5].PendingState, 101);

  // The second command is refused with 3 and does not replace the queued data.
  sent = Req(1, 5, 6, 3, "2;1;x;");  // a second command while one is queued
  ASSERT_EQ(sent.size(), 3u);        // the copy, the answer, the answer's copy
  EXPECT_EQ(sent[0].id, 7);
  EXPECT_EQ(sent[0].m.Text, "2;1;x;");
  EXPECT_EQ(sent[1].id, 1);
  EXPECT_EQ(sent[1].m.Code, 3);
  EXPECT_EQ(sent[2].id, 7);
  EXPECT_EQ(sent[2].m.Code, 3);
  EXPECT_EQ(state.Ecrs[3].Sets[5].PendingData, "2;1;");

  sent = Req(1, 5, 7, 3);
  // Cmd 7 answers with the queue's state, 101, as its code.
  EXPECT_EQ(CodeTo(1, sent), 101);

  // SET 14 has no companion: nothing is copied anywhere.
  sent = Req(8, 14, 1, 3, "");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 8);
}

TEST_F(ClientRequestsTest, ReleaseKeepsPendingDataAndTheNextTakeDeliversNothing) {
  Req(1, 5, 1, 2, "five");
  Req(1, 5, 4, 2, "2;1;");
  EXPECT_EQ(CodeTo(2, Req(2, 5, 2, 2)), 4);  // not the holder
  const auto sent = Req(1, 5, 2, 2);
  EXPECT_EQ(CodeTo(1, sent), 0);
  EXPECT_EQ(sent[0].m.Cmd, 2);
  EXPECT_EQ(state.Ecrs[2].Sets[5].PendingData, "2;1;");
  EXPECT_EQ(CodeTo(2, Req(2, 5, 1, 2, "five")), 0);
  EXPECT_EQ(state.Ecrs[2].Sets[5].PendingData, "2;1;");
  EXPECT_EQ(state.Ecrs[2].Sets[5].PendingCmd, 0);
  // Releasing the only held SET removes ECR 2 from polling and turns noise off. The retake adds it
  // back in the same order as the first take.
  EXPECT_EQ(poll.calls, (std::vector<std::string>{"add 2", "noise on", "skip", "remove 2", "noise off",
                                                  "add 2", "noise on", "skip"}));
}

TEST_F(ClientRequestsTest, AnswersToOnlineRequests) {
  Req(1, 1, 1, 6, "one");
  poll.calls.clear();
  EXPECT_EQ(CodeTo(1, Req(1, 1, 4, 6, "1;")), 6);  // nothing waits: too late
  EXPECT_EQ(CodeTo(2, Req(2, 1, 8, 6, "1;")), 4);  // not the holder

  state.SetOnline(6, 1);
  // While SET 1 is online, the holder's Cmd 8 goes to the poll object with "C;" in front, and
  // WaitRes keeps it for the later result. OnlineEcr drops to 0, so a second answer gets 6.
  EXPECT_TRUE(Req(1, 1, 8, 6, "1;").empty());  // the answer comes when the ECR has it
  EXPECT_EQ(poll.calls, (std::vector<std::string>{"answer C;1;"}));
  EXPECT_EQ(state.WaitRes.Cmd, 8);
  EXPECT_EQ(state.WaitRes.SetNo, 1);
  EXPECT_EQ(state.WaitRes.Data, "C;1;");
  EXPECT_EQ(state.OnlineEcr, 0);
  EXPECT_EQ(CodeTo(1, Req(1, 1, 5, 6)), 6);  // answered already

  state.SetOnline(6, 1);
  // Cmd 5 during an online wait gets 0 and makes the poll object skip, which ends the wait.
  EXPECT_EQ(CodeTo(1, Req(1, 1, 5, 6)), 0);
  EXPECT_EQ(poll.calls.back(), "skip");
  EXPECT_EQ(state.OnlineSet, 0);
}

TEST_F(ClientRequestsTest, CancelClearsQueuedAndParked) {
  Req(1, 13, 1, 1, "");
  Req(1, 13, 12, 1, "cop;");
  state.Ecrs[1].Sets[13].ResultDue = true;
  state.Ecrs[1].Sets[13].ResultData = "parked";
  // Cmd 3 from the holder clears both the queued command and the parked result set up by hand
  // above.
  EXPECT_EQ(CodeTo(1, Req(1, 13, 3, 1)), 0);
  const TSetDescr& set = state.Ecrs[1].Sets[13];
  EXPECT_EQ(set.PendingState, 0);
  EXPECT_EQ(set.PendingCmd, 0);
  EXPECT_FALSE(set.ResultDue);
  EXPECT_EQ(set.ResultData, "");
}

TEST_F(ClientRequestsTest, OldFiscalModeTakeOfSet13) {
  oldFPMode = true;
  Req(5, 14, 1, 1, "");
  const auto sent = Req(4, 13, 1, 1, "");
  // In old fiscal print mode the taker of SET 13 gets an empty Text, while the copy to companion 5
  // still carries TILLHUB.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].id, 4);
  EXPECT_EQ(sent[1].m.Text, "");
  EXPECT_EQ(sent[2].id, 5);
  EXPECT_EQ(sent[2].m.Text, "TILLHUB");
}

TEST_F(ClientRequestsTest, ListenersAndIdentify) {
  EXPECT_EQ(CodeTo(1, Req(1, 254, 1, 9, "bad")), 8);
  // Twenty clients fill ECR 9's listener table, and the twenty-first is refused with 2.
  for (uint16_t id = 1; id <= 20; ++id) EXPECT_EQ(CodeTo(id, Req(id, 254, 1, 9, "lis")), 0);
  EXPECT_EQ(CodeTo(21, Req(21, 254, 1, 9, "lis")), 2);
  EXPECT_EQ(CodeTo(21, Req(21, 254, 2, 9)), 4);
  // Removing client 3 from slot 3 moves the later entries down: slot 3 then holds client 4 and
  // slot 20 is cleared.
  EXPECT_EQ(CodeTo(3, Req(3, 254, 2, 9)), 0);
  EXPECT_EQ(state.Ecrs[9].ListenerCount, 19);
  EXPECT_EQ(state.Ecrs[9].Listeners[3], 4);
  EXPECT_EQ(state.Ecrs[9].Listeners[20], 0);
  // Cmd 3 for a listener gets no answer.
  EXPECT_TRUE(Req(1, 254, 3, 9).empty());

  auto sent = Req(30, 255, 1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].m.SetNo, 255);
  EXPECT_EQ(sent[0].m.Text, "TILLHUB;v1.0.0.1;");
}

TEST_F(ClientRequestsTest, ServerQueryListsTheEcrsWithAHeldSetAndAnswersNoOtherCommand) {
  auto sent = Req(30, 255, 2, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 30);
  EXPECT_EQ(sent[0].m.SetNo, 255);
  EXPECT_EQ(sent[0].m.Cmd, 2);
  EXPECT_EQ(sent[0].m.Code, 0);
  EXPECT_EQ(sent[0].m.Text, "");

  Req(1, 5, 1, 12, "five");
  Req(2, 2, 1, 3, "");        // a companion SET alone serves its ECR too
  Req(2, 254, 1, 40, "lis");  // a listener holds no SET
  Req(3, 1, 1, 7, "bad");     // refused: nothing held
  sent = Req(30, 255, 2, 0);
  ASSERT_EQ(sent.size(), 1u);
  // ECR 3 is listed through companion SET 2 and ECR 12 through SET 5. ECR 40, with only a
  // listener, and ECR 7, with a refused take, are left out, and the list is ascending.
  EXPECT_EQ(sent[0].m.Text, "3;12;");
  requests.ClientGone(1);
  EXPECT_EQ(Req(30, 255, 2, 0)[0].m.Text, "3;");

  // SET 255 answers only Cmd 1 and 2; every other command here gets no reply.
  for (int c : {0, 3, 4, 19, 200}) EXPECT_TRUE(Req(30, 255, c, 0).empty()) << c;
  sent = Req(30, 255, 1, 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].m.Text, "TILLHUB;v1.0.0.1;");
}

TEST_F(ClientRequestsTest, ClientGoneReleasesEverythingAndEveryListenerEntry) {
  Req(1, 1, 1, 2, "one");
  Req(1, 5, 1, 2, "five");
  Req(1, 254, 1, 2, "lis");
  Req(1, 254, 1, 2, "lis");  // registered twice
  Req(2, 254, 1, 2, "lis");
  poll.calls.clear();
  // Client 1 held two SETs and two listener entries on ECR 2. One ClientGone frees all of them
  // with a single remove and noise off, and client 2's entry moves to slot 1.
  requests.ClientGone(1);
  EXPECT_FALSE(requests.IsSetHeld(2, 1));
  EXPECT_FALSE(requests.IsSetHeld(2, 5));
  EXPECT_EQ(poll.calls, (std::vector<std::string>{"remove 2", "noise off"}));
  EXPECT_FALSE(state.PollingActive);
  EXPECT_EQ(state.Ecrs[2].ListenerCount, 1);
  EXPECT_EQ(state.Ecrs[2].Listeners[1], 2);
}

TEST_F(ClientRequestsTest, AFailingClientIsDroppedAndTheOthersServed) {
  Req(1, 1, 1, 2, "one");
  Req(3, 2, 1, 2, "");
  sender.failing = {3};
  // Client 3 holds companion SET 2, so the copy of client 1's request throws. Client 1 still gets
  // its answer, and TClientRequests frees client 3's SET itself, since FakeSender only records the
  // drop.
  const auto sent = Req(1, 1, 7, 2);  // the copy to the companion fails
  EXPECT_EQ(CodeTo(1, sent), 0);
  EXPECT_EQ(sender.dropped, (std::vector<uint16_t>{3}));
  EXPECT_FALSE(requests.IsSetHeld(2, 2));
}

TEST_F(ClientRequestsTest, RandomRequestsKeepTheTableConsistent) {
  // The fixed seed makes every run send the same 200000 messages. With passwords cleared, every
  // lookup yields an empty string.
  std::mt19937 rng(11);
  passwords = {};
  for (int i = 0; i < 200000; ++i) {
    const auto id = static_cast<uint16_t>(1 + rng() % 6);
    if (rng() % 50 == 0) {
      // About one step in fifty drops a client instead, releasing whatever it held.
      requests.ClientGone(id);
      continue;
    }
    std::string m(5 + rng() % 12, '\0');
    for (char& ch : m) ch = static_cast<char>(rng());
    m[0] = static_cast<char>(rng() % 3 == 0 ? rng() : 1 + rng() % 14);
    m[1] = static_cast<char>(rng() % 2 ? rng() : 1 + rng() % 8);
    m[2] = 0;
    m[3] = static_cast<char>(1 + rng() % 3);
    // A quarter of the messages are cut to fewer than six bytes, down to empty, so short input
    // must be handled without throwing.
    if (rng() % 4 == 0) m.resize(rng() % 6);
    requests.HandleClientMessage(id, m);
  }
  // Every answer went to an existing client; TakeCount matches the held working SETs.
  for (const Sent& s : sender.sent) EXPECT_TRUE(s.id >= 1 && s.id <= 6);
  int polled = 0;
  for (int n = 1; n <= 99; ++n) {
    int held = 0;
    // Only the odd SETs 1 to 13 count toward TakeCount, matching the take case where SET 1 and SET
    // 5 gave 2.
    for (int s = 1; s <= 13; s += 2) held += state.Ecrs[n].Sets[s].ClientId != 0;
    EXPECT_EQ(state.Ecrs[n].TakeCount, held) << "ECR " << n;
    EXPECT_LE(state.Ecrs[n].ListenerCount, 20);
    polled += held > 0;
  }
  // Polling stays on exactly when some ECR holds one of those SETs.
  EXPECT_EQ(state.PollingActive, polled > 0);
}

}  // namespace
}  // namespace till::hub
