// The socket server's defences per client address: the connection limit, the half-frame
// time-out, the pause that keeps a client's answers in order, resets logged once, and the
// listeners of a BindAddress list.
#include <gtest/gtest.h>

#include <regex>

#include "common/log_file.h"
#include "sock_server_fixture.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
namespace {

// Each test opens its own log file in a fresh temporary directory and closes it afterwards, so
// LogLines sees only what that one test's server wrote.
class SockServerDefence : public ::testing::Test, public SockServerFixture {
 protected:
  void SetUp() override {
    SetLogLocation(logDir.path(), "t");
    ASSERT_EQ(OpenLog(), 0);
  }
  void TearDown() override { CloseLog(); }

  // The log lines that contain the text.
  std::vector<std::string> LogLines(const std::string& text) {
    // Splits the log at "\r\n". A last line without a terminator is still checked, because substr
    // with npos takes the rest. For example, "a\r\nb" is checked as "a" and then "b".
    std::vector<std::string> found;
    const std::string log = ReadFile(logDir / "t.log");
    std::size_t at = 0;
    while (at < log.size()) {
      const std::size_t end = log.find("\r\n", at);
      const std::string line = log.substr(at, end - at);
      if (line.find(text) != std::string::npos) found.push_back(line);
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return found;
  }

  TempDir logDir;
};

TEST_F(SockServerDefence, AnAddressGetsItsShareOfConnectionsAndOthersTheirs) {
  server.MaxClientsPerAddress = 3;
  server.Start();
  std::vector<Connected> busy;
  for (int k = 0; k < 3; ++k) busy.push_back(Open(0, "127.0.0.2"));
  EXPECT_EQ(server.PeerAddress(busy[0].id), "127.0.0.2");

  // Past the share: closed at once, never an ID. Twice, to see the log say it once.
  for (int k = 0; k < 2; ++k) {
    // Built directly rather than with Open, because a refused connection never gets an OnConnect
    // and Open would throw.
    TestClient refused(Port(), 0, "127.0.0.2");
    EXPECT_TRUE(refused.WaitClosed());
  }
  // Lets the loop handle both refusals before the count is checked, so a late OnConnect would show
  // up as a fourth entry.
  Settle();
  EXPECT_EQ(events.Read<std::size_t>([&] { return events.connects.size(); }), 3u);

  // Another address is served as before.
  auto other = Open(0, "127.0.0.1");
  EXPECT_EQ(server.PeerAddress(other.id), "127.0.0.1");

  // A freed connection makes room for the address again.
  busy[1].client->Close();
  ASSERT_TRUE(events.WaitFor([&] { return events.disconnects.size() == 1; }));
  auto again = Open(0, "127.0.0.2");
  // The server hands out the ID that the closed connection freed.
  EXPECT_EQ(again.id, busy[1].id);

  server.Stop();
  const auto lines = LogLines("refused");
  // The first refusal is logged in full and the second is folded into a count line.
  ASSERT_EQ(lines.size(), 2u) << ReadFile(logDir / "t.log");
  EXPECT_NE(lines[0].find("Connection from 127.0.0.2 refused: 3 connections from that address are open"),
            std::string::npos);
  EXPECT_NE(lines[1].find("... repeated 1 times in the last minute"), std::string::npos);
}

TEST_F(SockServerDefence, HalfAFrameAndThenSilenceClosesOnlyThatConnection) {
  server.HalfFrameTimeoutMs = 300;
  server.Start();
  auto half = Open();
  auto idle = Open();   // sends nothing at all: no frame is half sent
  auto whole = Open();  // its frames are complete
  const int64_t sent = TickMs();
  // The leading byte gives the frame's length: 5 is announced but only 2 bytes follow. In the
  // whole frame, 2 is announced and 2 follow, and "ok" is delivered.
  half.client->Send(std::string("\x05") + "ab");
  whole.client->Send(std::string("\x02") + "ok");
  ASSERT_TRUE(WaitData(1));

  ASSERT_TRUE(half.client->WaitClosed());
  // The half frame is closed no sooner than HalfFrameTimeoutMs after it was sent.
  EXPECT_GE(TickMs() - sent, 300);
  ASSERT_TRUE(events.WaitFor([&] { return !events.disconnects.empty(); }));
  // The sweep that closed it has looked at the others as well.
  Settle();
  EXPECT_EQ(Disconnects(), std::vector<uint16_t>{half.id});
  EXPECT_EQ(Data(), (std::vector<Received>{{whole.id, "ok"}}));
  server.Stop();
  EXPECT_EQ(LogLines("part of a frame").size(), 1u) << ReadFile(logDir / "t.log");
}

TEST_F(SockServerDefence, APausedClientsMessagesWaitAndKeepTheirOrder) {
  std::vector<std::string> delivered;
  uint64_t paused = 0;
  server.OnDataIn = [&](uint16_t id, const std::string& d) {
    delivered.push_back(d);
    // The pause is taken from inside the delivery of "first", so "second" is already buffered from
    // the same send. The returned value is the token that ResumeClient needs later.
    if (d == "first") paused = server.PauseClient(id);
  };
  // Restores OnDataIn on the loop thread when the test ends. Unhook is declared after delivered
  // and paused, so it is destroyed first and the callback can never touch locals that are gone.
  struct Unhook {
    SockServerFixture& f;
    ~Unhook() {
      f.reactor.Invoke([this] { f.server.OnDataIn = nullptr; });
    }
  } unhook{*this};
  // What the loop has delivered once it holds count messages (or the time is up).
  auto deliveredBy = [&](std::size_t count) {
    // delivered is written only on the loop thread, so it is copied there through Invoke. The
    // comma expression sleeps 5 ms and then yields true, which keeps the loop going.
    std::vector<std::string> seen;
    const int64_t deadline = TickMs() + kWaitMs;
    do {
      reactor.Invoke([&] { seen = delivered; });
    } while (seen.size() < count && TickMs() < deadline &&
             (std::this_thread::sleep_for(std::chrono::milliseconds(5)), true));
    return seen;
  };
  server.Start();
  auto c = Open();
  c.client->Send(std::string("\x05") + "first" + "\x06" + "second");
  ASSERT_EQ(deliveredBy(1).size(), 1u);
  c.client->Send(std::string("\x05") + "third");
  Settle();
  EXPECT_EQ(deliveredBy(1), std::vector<std::string>{"first"});

  // ResumeClient runs on the loop thread, like the PauseClient call it undoes.
  reactor.Invoke([&] { server.ResumeClient(c.id, paused); });
  EXPECT_EQ(deliveredBy(3), (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(SockServerDefence, AResetStormIsOneLinePerAddressAndItsCount) {
  server.Start();
  constexpr int kResets = 40;
  for (int k = 0; k < kResets; ++k) {
    auto [client, id] = Open(0, "127.0.0.2");
    client->Send(std::string("\x09") + "part");  // unread data makes the close a reset
    client->Reset();
  }
  ASSERT_TRUE(events.WaitFor([&] { return events.disconnects.size() == kResets; }));
  server.Stop();
  const auto lines = LogLines("127.0.0.2");
  ASSERT_GE(lines.size(), 1u) << ReadFile(logDir / "t.log");
  // One line names the address, and at most one more carries the count of the other resets.
  ASSERT_LE(lines.size(), 2u) << ReadFile(logDir / "t.log");
  EXPECT_NE(lines[0].find("Client from 127.0.0.2 reset its connection"), std::string::npos);
}

TEST(SockServerBindAddresses, AListIsSplitAtCommasWithBlanksAndBracketsAllowed) {
  const struct {
    const char* value;
    std::vector<std::string> addresses;
  } cases[] = {
      {"", {}},
      {"192.168.1.5", {"192.168.1.5"}},
      {" 192.168.1.5 , ::1 ", {"192.168.1.5", "::1"}},
      {"[::1],127.0.0.1,", {"::1", "127.0.0.1"}},
      {"fe80::1%eth0", {"fe80::1%eth0"}},
  };
  // The empty value and the trailing comma give no empty entries. Brackets are removed, and a zone
  // suffix stays part of its address.
  for (const auto& c : cases) EXPECT_EQ(SplitBindAddresses(c.value), c.addresses) << c.value;
}

// Binding a throwaway socket to ::1 shows whether this host has an IPv6 loopback. The socket is
// closed either way.
bool Ipv6Loopback() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

TEST_F(SockServerDefence, EveryAddressOfTheListListensOnTheSamePort) {
  if (!Ipv6Loopback()) GTEST_SKIP() << "no IPv6 loopback here";
  server.BindAddress = "127.0.0.1, [::1]";
  server.Start();
  ASSERT_NE(Port(), 0);
  auto v4 = Open();
  // A raw socket is used because TestClient connects only over IPv4.
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  a.sin6_port = htons(Port());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
  ASSERT_TRUE(events.WaitFor([&] { return events.connects.size() == 2; }));
  // v4 was opened and its OnConnect awaited first, so the second connect is the IPv6 one.
  const uint16_t v6id = events.Read<uint16_t>([&] { return events.connects[1]; });
  EXPECT_EQ(server.PeerAddress(v6id), "::1");
  EXPECT_EQ(server.PeerAddress(v4.id), "127.0.0.1");
  ::close(fd);
}

TEST_F(SockServerDefence, ABadAddressInTheListLeavesNothingListening) {
  // A host name in the list is expected to fail with error 22, not to be resolved.
  server.BindAddress = "127.0.0.1, localhost";
  try {
    server.Start();
    FAIL() << "no exception";
  } catch (const ESockException& e) {
    EXPECT_STREQ(e.what(), "Bind error: 22\r\nInvalid argument");
  }
  EXPECT_FALSE(server.Active());
  server.BindAddress = "127.0.0.1";
  server.Start();
  EXPECT_TRUE(server.Active());
}

}  // namespace
}  // namespace till::test
