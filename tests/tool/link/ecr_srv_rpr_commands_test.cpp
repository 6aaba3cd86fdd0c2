/*
 * Tests TEcrSrvRPRCommands against FakeHubs whose handlers choose a result code for each request.
 * The tests cover opening a session with command 1 and the password, RunCommand's resend loop, the
 * texts and codes of EEcrCommandException, Cancel from another thread, code-page conversion and
 * the give-up timer. Codes 10, 17 and 21 are resent, code 17 only until the same block is refused
 * three times, and the other codes tested raise. A refused opening closes the connection, while a
 * failed command leaves it open for the session's owner to close.
 */
#include "tool/link/ecr_srv_rpr_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "fake_hub.h"

namespace till::test {
using namespace till::prog;
namespace {

TEST(EcrSrvRPRCommands, OpenSessionTakesSet5AndRunCommandRepeatsOnLineErrors) {
  std::atomic<int> retries{0};
  FakeHub hub([&](const ClientMessage& m) -> std::optional<std::string> {
    if (m.Cmd == 1) return FakeHub::Reply(m, 0);
    // Time-out, bad line and invalid byte are sent again; then the answer.
    static constexpr uint8_t codes[] = {10, 17, 21};
    // k counts command requests: the first three get codes 10, 17 and 21 and the fourth gets the
    // answer, so the hub sees one opening plus four sends.
    const int k = retries++;
    return k < 3 ? FakeHub::Reply(m, codes[k]) : FakeHub::Reply(m, 0, "2;1;ANN;42;");
  });
  TEcrSrvRPRCommands s;
  // ECR number 7 and the password go out in the opening request, checked in r[0] below.
  s.OpenSession("127.0.0.1", hub.Port(), 7, "secret");
  EXPECT_TRUE(s.Connected());
  EXPECT_EQ(s.EcrNo(), 7);

  std::string answer;
  s.RunCommand(s.BuildCommand(4, "2;1;"), answer, 8);
  EXPECT_EQ(answer, "2;1;ANN;");  // cut to maxLen

  const auto r = hub.Requests();
  // Five requests: the opening and four sends of the same command.
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].SetNo, 5);
  EXPECT_EQ(r[0].Cmd, 1);
  EXPECT_EQ(r[0].EcrNo, 7);
  EXPECT_EQ(r[0].Text, "secret");
  for (std::size_t i = 1; i < r.size(); ++i) {
    EXPECT_EQ(r[i].Cmd, 4);
    EXPECT_EQ(r[i].EcrNo, 7);
    EXPECT_EQ(r[i].Text, "2;1;");
  }
  s.CloseSession();
  EXPECT_FALSE(s.Connected());
  EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; }));
  EXPECT_EQ(hub.Requests().size(), 5u) << "closing sends no release request";
}

// Codes 2 and 8 have fixed texts, with advice appended for 8; any other code, like 20, gives only
// the bare COP_REQUEST line. Each case closes the connection and leaves EcrError at 0.
TEST(EcrSrvRPRCommands, RefusedTakeClosesTheConnection) {
  struct Case {
    uint8_t code;
    const char* text;
  };
  const Case cases[] = {
      {2, "Error !\r\nOther program has taked ECR in command set RPR.\r\nStop it and try again."},
      // The known text first, then what it means and where to change it.
      {8,
       "Error in COP_REQUEST: 8\r\n\r\nThe ECR server refused the password.\r\n"
       "Enter the server password in Configuration > ECR Server."},
      {20, "Error in COP_REQUEST: 20"},
  };
  for (const Case& c : cases) {
    FakeHub hub([&](const ClientMessage& m) { return FakeHub::Reply(m, c.code); });
    TEcrSrvRPRCommands s;
    try {
      s.OpenSession("127.0.0.1", hub.Port(), 1, "");
      ADD_FAILURE() << "code " << int(c.code) << " opened the session";
    } catch (const EEcrCommandException& e) {
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(e.EcrError(), 0);
    }
    EXPECT_FALSE(s.Connected());
    EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; })) << int(c.code);
  }
}

// Code 13 carries the ECR's own error: the number after E in its answer becomes EcrError, with or
// without a trailing semicolon, and E alone gives 0. Its text lists set, command, code and both
// blocks, while codes 3 and 30 use CommandErrorText.
TEST(EcrSrvRPRCommands, CommandErrorsCarryTheirTexts) {
  struct Case {
    uint8_t code;
    std::string answer;
    int32_t ecrError;
    std::string text;
  };
  const Case cases[] = {
      {13, "E5", 5,
       "ECR reports \"Error\" in command \r\n\r\nSET: 5 Command: 4 Error code: 13\r\n"
       "Block to ECR: 2;9;\r\nBlock from ECR: E5\r\n"},
      {13, "E12;", 12,
       "ECR reports \"Error\" in command \r\n\r\nSET: 5 Command: 4 Error code: 13\r\n"
       "Block to ECR: 2;9;\r\nBlock from ECR: E12;\r\n"},
      {13, "E;", 0,
       "ECR reports \"Error\" in command \r\n\r\nSET: 5 Command: 4 Error code: 13\r\n"
       "Block to ECR: 2;9;\r\nBlock from ECR: E;\r\n"},
      {3, "", 0, "Error in command !\r\nError: 3\r\nECR is busy (has pending command)"},
      {30, "", 0, "Error in command !\r\nError: 30\r\nUnknown error\r\ncode:30"},
  };
  for (const Case& c : cases) {
    FakeHub hub([&](const ClientMessage& m) {
      return m.Cmd == 1 ? FakeHub::Reply(m, 0) : FakeHub::Reply(m, c.code, c.answer);
    });
    TEcrSrvRPRCommands s;
    s.OpenSession("127.0.0.1", hub.Port(), 3, "");
    std::string answer;
    try {
      s.RunCommand(s.BuildCommand(4, "2;9;"), answer, 255);
      ADD_FAILURE() << "code " << int(c.code) << " did not raise";
    } catch (const EEcrCommandException& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
      EXPECT_EQ(e.Code(), c.code);
      EXPECT_EQ(e.EcrError(), c.ecrError);
    }
    EXPECT_TRUE(s.Connected()) << "a failed command leaves closing to the session's owner";
  }
  // Codes without a known text come out as "Unknown error" followed by the number.
  EXPECT_EQ(TEcrSrvRPRCommands::CommandErrorText(30), "Unknown error\r\ncode:30");
  EXPECT_EQ(TEcrSrvRPRCommands::CommandErrorText(10), "TimeOut - communication erorr");
}

TEST(EcrSrvRPRCommands, CancelEndsTheEndlessRetryAndABlockedRead) {
  // With false, the hub answers code 10 forever, so RunCommand keeps resending; with true, the hub
  // is silent, so RunCommand blocks in its read. Cancel must end both with EBlockSockException.
  for (const bool silent : {false, true}) {
    std::atomic<int> commands{0};
    FakeHub hub([&](const ClientMessage& m) -> std::optional<std::string> {
      if (m.Cmd == 1) return FakeHub::Reply(m, 0);
      ++commands;
      if (silent) return std::nullopt;
      return FakeHub::Reply(m, 10);  // a time-out, again and again
    });
    TEcrSrvRPRCommands s;
    s.OpenSession("127.0.0.1", hub.Port(), 1, "");
    auto worker = std::async(std::launch::async, [&] {
      std::string answer;
      try {
        s.RunCommand(s.BuildCommand(4, "2;1;"), answer, 255);
      } catch (const EBlockSockException&) {
        return true;
      }
      return false;
    });
    // Three requests prove the resend loop is running; when silent, one request is all the hub
    // will ever see.
    ASSERT_TRUE(hub.WaitUntil([&] { return commands >= (silent ? 1 : 3); }));
    s.Cancel();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "silent " << silent;
    // get is true only when the cancellation surfaced as EBlockSockException.
    EXPECT_TRUE(worker.get());
    s.CloseSession();
    EXPECT_TRUE(hub.WaitUntil([&] { return hub.Closed() == 1; }));
  }
}

TEST(EcrSrvRPRCommands, TextsTravelInTheCodePageOfTheCodeTable) {
  std::string seen;
  FakeHub hub([&](const ClientMessage& m) -> std::optional<std::string> {
    if (m.Cmd == 1) return FakeHub::Reply(m, 0);
    seen = m.Text;
    return FakeHub::Reply(m, 0, "6;1;\xC4\xE0;");  // "Да" in CP1251
  });
  TEcrSrvRPRCommands s;  // table 1, Bulgarian, CP1251
  s.OpenSession("127.0.0.1", hub.Port(), 1, "");
  std::string answer;
  s.RunCommand(s.BuildCommand(6, "6;1;Ден;"), answer, 255);
  // The UTF-8 request text goes out as single bytes of the table's code page, three bytes for
  // three letters, and the answer comes back as UTF-8.
  EXPECT_EQ(seen, "6;1;\xC4\xE5\xED;");
  EXPECT_EQ(answer, "6;1;Да;");
  // The table number 17 is out of range, so the constructor throws.
  EXPECT_THROW(TEcrSrvRPRCommands(17), std::out_of_range);
}

TEST(EcrSrvRPRCommands, RetriesShowFromTheSecondTryAndARefusedBlockGoesThreeTimes) {
  // Per command: the codes the server answers before the final answer (0 ends it).
  struct Case {
    std::vector<uint8_t> codes;
    std::vector<std::string> statuses;
    int thrownCode;  // -1: the command succeeds
    std::size_t sends;
  };
  // OnRetry reports before each resend and numbers the tries from 2, since the first send is try
  // 1. In the second case the sends get 17, 10, 17 and 17, and the third refusal ends the command
  // with code 17 after four sends.
  const Case cases[] = {
      {{10, 10, 21, 0},
       {"ECR 42 does not answer (code 10), still trying: 2 tries",
        "ECR 42 does not answer (code 10), still trying: 3 tries",
        "ECR 42 does not answer (code 21), still trying: 4 tries"},
       -1,
       4},
      // Two resends of a refused block, then the report; a time-out between does not reset it.
      {{17, 10, 17, 17, 0},
       {"ECR 42 refuses the block (code 17), still trying: 2 tries",
        "ECR 42 does not answer (code 10), still trying: 3 tries",
        "ECR 42 refuses the block (code 17), still trying: 4 tries"},
       17,
       4},
  };
  for (const Case& c : cases) {
    std::atomic<std::size_t> sent{0};
    FakeHub hub([&](const ClientMessage& m) -> std::optional<std::string> {
      if (m.Cmd == 1) return FakeHub::Reply(m, 0);
      // k counts command sends only; once the list runs out, each send gets code 0 and the answer.
      const std::size_t k = sent++;
      return FakeHub::Reply(m, k < c.codes.size() ? c.codes[k] : 0, "6;1;");
    });
    TEcrSrvRPRCommands s;
    std::vector<std::string> statuses;
    // Set before OpenSession; the opening is answered 0, so only command resends report.
    s.OnRetry = [&](const std::string& status) { statuses.push_back(status); };
    s.OpenSession("127.0.0.1", hub.Port(), 42, "");
    std::string answer;
    int thrown = -1;
    std::string text;
    try {
      s.RunCommand(s.BuildCommand(6, "6;1;A;"), answer, 255);
    } catch (const EEcrCommandException& e) {
      thrown = e.Code();
      text = e.what();
    }
    EXPECT_EQ(thrown, c.thrownCode) << text;
    EXPECT_EQ(statuses, c.statuses);
    EXPECT_EQ(sent.load(), c.sends);
    if (thrown == 17) {
      // The refusal text starts with the usual command-error lines for code 17 and adds how often
      // the block was refused.
      EXPECT_EQ(text.rfind("Error in command !\r\nError: 17\r\nBad line - communication erorr\r\n", 0), 0u)
          << text;
      EXPECT_NE(text.find("ECR 42 refused the same block 3 times"), std::string::npos) << text;
    }
  }
}

TEST(EcrSrvRPRCommands, GiveUpTimeEndsACommandThatStaysUnanswered) {
  std::atomic<int> commands{0};
  FakeHub hub([&](const ClientMessage& m) -> std::optional<std::string> {
    if (m.Cmd == 1) return FakeHub::Reply(m, 0);
    ++commands;
    // The server's own wait for a silent ECR, shortened.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return FakeHub::Reply(m, 21);
  });
  TEcrSrvRPRCommands s;
  // With a 300 ms limit, resends on code 21 stop once that time has passed, and the command raises
  // code 21 with a gave-up text.
  s.SetGiveUpAfter(std::chrono::milliseconds(300));
  s.OpenSession("127.0.0.1", hub.Port(), 3, "");
  const auto start = std::chrono::steady_clock::now();
  std::string answer;
  try {
    s.RunCommand(s.BuildCommand(4, "2;1;"), answer, 255);
    FAIL() << "an unanswered command succeeded";
  } catch (const EEcrCommandException& e) {
    EXPECT_EQ(e.Code(), 21);
    EXPECT_EQ(std::string(e.what()).rfind("ECR 3 does not answer (code 21): gave up after ", 0), 0u)
        << e.what();
  }
  // Each answer is held 20 ms, so 300 ms spans many round trips; the test asks for at least two
  // requests.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_GE(commands.load(), 2);
  EXPECT_TRUE(s.Connected()) << "closing stays the session owner's";
}

}  // namespace
}  // namespace till::test
