/*
 * Checks AskServerEcrs against the loopback hub. It sends one request with SET 255 and command 2
 * and turns the answer text into ECR numbers. It gives nullopt when nothing comes back by the
 * deadline, and throws when the text is no list.
 */
#include "tool/link/server_ecrs.h"

#include <gtest/gtest.h>

#include "fake_hub.h"

namespace till::test {
using namespace till::prog;
namespace {

TEST(ServerEcrs, TheAnswerIsReadAndASilentServerGivesNothingAtTheDeadline) {
  struct Case {
    std::optional<std::string> text;  // nullopt: the server stays silent, as older ones do
    std::optional<std::vector<int>> want;
  };
  // "1-3;9;" traces to 1, 2, 3, 9 as the range is expanded, and an empty answer is an empty list,
  // not nullopt.
  const Case cases[] = {
      {"1;3;12;", std::vector<int>{1, 3, 12}},
      {"", std::vector<int>{}},
      {"1-3;9;", std::vector<int>{1, 2, 3, 9}},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh hub for each case; its handler answers only the SET 255, command 2 request.
    FakeHub hub([&](const ClientMessage& r) -> std::optional<std::string> {
      if (!c.text || r.SetNo != 255 || r.Cmd != 2) return std::nullopt;
      return FakeHub::Reply(r, 0, *c.text);
    });
    // The short 300 ms deadline keeps the silent case quick.
    EXPECT_EQ(AskServerEcrs("127.0.0.1", hub.Port(), std::chrono::milliseconds(300)), c.want)
        << c.text.value_or("(silent)");
    // The hub records on its own thread, so the test waits for the request instead of reading at
    // once.
    ASSERT_TRUE(hub.WaitUntil([&] { return !hub.Requests().empty(); }));
    const auto requests = hub.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].SetNo, 255);
    EXPECT_EQ(requests[0].Cmd, 2);
  }
}

TEST(ServerEcrs, AnAnswerThatIsNoListIsAnError) {
  FakeHub hub([](const ClientMessage& r) -> std::optional<std::string> {
    return FakeHub::Reply(r, 0, "TILLHUB;v1;");
  });
  try {
    AskServerEcrs("127.0.0.1", hub.Port());
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    // The message quotes the raw answer text.
    EXPECT_NE(std::string(e.what()).find("\"TILLHUB;v1;\" is no list of ECR numbers"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace till::test
