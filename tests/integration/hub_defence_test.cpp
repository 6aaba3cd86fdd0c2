// tillhubd on a shop network, tried as an attacker would on loopback: 127.0.0.2 guesses,
// hogs, half-sends and resets while 127.0.0.1 is a client going about its work.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

#include "hub_fixture.h"

namespace till::test {
using namespace till::sim;
namespace {

constexpr const char* kGuesser = "127.0.0.2";
constexpr const char* kShop = "127.0.0.1";

class HubDefence : public HubOnSimLine {
 protected:
  // Restarts the server with these INI options.
  void RestartWith(const std::string& options) {
    ASSERT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
    WriteFile(home / "tillhubd.INI", "[Options]\n" + options);
    StartHub();
  }

  std::vector<std::string> LogLinesWith(const std::string& text) const {
    std::vector<std::string> found;
    const std::string log = Log();
    std::size_t at = 0;
    while (at < log.size()) {
      const std::size_t end = std::min(log.find('\n', at), log.size());
      const std::string line = log.substr(at, end - at);
      if (line.find(text) != std::string::npos) found.push_back(line);
      at = end + 1;
    }
    return found;
  }

  // Identifies itself to the server: true when the server answered.
  static bool Served(HubClient& c) { return c.Ask(255, 1, 1, {}, 5000).has_value(); }
  // The code of the answer to a take of SET s of ECR 1; -1 when none came.
  static int TakeCode(HubClient& c, uint8_t s, const std::string& password) {
    const auto m = c.Ask(s, 1, 1, password);
    return m ? m->Code : -1;
  }
};

TEST_F(HubDefence, GuessingIsSlowedAndLoggedWhileAnotherAddressIsServed) {
  HubClient guesser(port, kGuesser);
  // The free wrong passwords, and the first limited one (its slot is free), come at once.
  for (int k = 0; k < 6; ++k) {
    const auto m = guesser.Ask(1, 1, 1, "guess" + std::to_string(k));
    ASSERT_TRUE(m) << "guess " << k;
    EXPECT_EQ(m->Code, 8);
  }
  // The next one waits for the address's next slot, a sixth of a minute later.
  const int64_t asked = TickMs();
  guesser.Send(1, 1, 1, "guess6");
  // Meanwhile the shop's client with the right (empty) password is answered before it.
  HubClient shop(port, kShop);
  const auto taken = shop.Ask(1, 1, 2, "");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Code, 0);
  const auto slowed = guesser.Next(20000);
  ASSERT_TRUE(slowed);
  EXPECT_EQ(slowed->Code, 8);
  EXPECT_GE(TickMs() - asked, 5000);

  // One line names the address, not one per guess; the shop is not named at all.
  EXPECT_EQ(LogLinesWith(kGuesser).size(), 1u) << Log();
  EXPECT_EQ(LogLinesWith("Wrong password from 127.0.0.2").size(), 1u) << Log();
  EXPECT_TRUE(LogLinesWith(kShop).empty()) << Log();
  // The count follows when the minute is over, or at the stop.
  ASSERT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
  hub.reset();
  EXPECT_EQ(LogLinesWith("Wrong password from 127.0.0.2 ... repeated 6 times in the last minute").size(), 1u)
      << Log();
}

TEST_F(HubDefence, AnAddressCannotTakeEveryConnection) {
  RestartWith("MaxClientsPerAddress=3\n");
  std::vector<std::unique_ptr<HubClient>> hogs;
  for (int k = 0; k < 3; ++k) {
    hogs.push_back(std::make_unique<HubClient>(port, kGuesser));
    ASSERT_TRUE(Served(*hogs.back())) << "connection " << k;
  }
  HubClient oneTooMany(port, kGuesser);
  EXPECT_FALSE(oneTooMany.Next(5000));
  EXPECT_TRUE(oneTooMany.Closed());
  HubClient shop(port, kShop);
  EXPECT_TRUE(Served(shop));
  EXPECT_EQ(
      LogLinesWith("Connection from 127.0.0.2 refused: 3 connections from that address are open").size(), 1u)
      << Log();
}

TEST_F(HubDefence, HalfAFrameAndThenSilenceIsClosedAfterThirtySeconds) {
  HubClient half(port, kGuesser);
  HubClient quiet(port, kShop);  // connected, sending nothing: not half a frame
  const int64_t sent = TickMs();
  const char partial[] = {10, 1, 1};  // ten bytes announced, two sent
  ASSERT_EQ(send(half.Fd(), partial, sizeof partial, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof partial));
  EXPECT_FALSE(half.Next(45000));
  EXPECT_TRUE(half.Closed());
  EXPECT_GE(TickMs() - sent, 29000);
  EXPECT_TRUE(Served(quiet));
  EXPECT_EQ(LogLinesWith("Client from 127.0.0.2 closed: part of a frame and nothing more for 30 s").size(),
            1u)
      << Log();
}

TEST_F(HubDefence, AResetStormKeepsTheLogsHistory) {
  const std::size_t before = Log().size();
  for (int k = 0; k < 300; ++k) {
    const int fd = ConnectLoopback(port, kGuesser);
    const std::string take = FrameMessage(BuildMessage(1, 1, 1, 0, {}, ""));
    ASSERT_EQ(send(fd, take.data(), take.size(), MSG_NOSIGNAL), static_cast<ssize_t>(take.size()));
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
  }
  HubClient shop(port, kShop);
  ASSERT_TRUE(Served(shop));  // the storm has been worked off
  ASSERT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
  hub.reset();
  const std::string log = Log();
  EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
  // A few lines about the storm, not hundreds.
  EXPECT_LE(LogLinesWith(kGuesser).size(), 4u) << log;
  EXPECT_LT(log.size() - before, 2000u) << log;
  EXPECT_NE(log.find(" started on "), std::string::npos);
}

TEST_F(HubDefence, SilentControlSocketClientsNeverHoldUpTcpClients) {
  std::vector<int> silent;
  for (int k = 0; k < 5; ++k) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (home / "tillhubd.sock").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    silent.push_back(fd);
  }
  // Served one by one, the five would stall the server for five seconds.
  auto c = Client();
  const int64_t start = TickMs();
  for (int k = 0; k < 20; ++k) ASSERT_TRUE(c->Ask(255, 1, 1, {}, 5000)) << "request " << k;
  EXPECT_LT(TickMs() - start, 2500);
  ChildProcess status("tillhubd", {"--home", home.path().string(), "status"});
  EXPECT_EQ(status.Wait(10000), 0) << status.Output();
  for (const int fd : silent) close(fd);
}

TEST_F(HubDefence, PasswordsSetHeadlessAreTakenByTheRunningCopy) {
  ChildProcess set("tillhubd", {"--home", home.path().string(), "passwords", "--set", "1", "--admin"},
                   std::string("counter\nboss\n"));
  ASSERT_EQ(set.Wait(10000), 0) << set.Output();
  EXPECT_NE(set.Output().find("Password of SET 1 set on the running copy"), std::string::npos)
      << set.Output();
  auto c = Client();
  EXPECT_EQ(TakeCode(*c, 1, ""), 8);
  EXPECT_EQ(TakeCode(*c, 1, "counter"), 0);

  // Now the administrator password guards the next change, and -Q reads it from stdin.
  ChildProcess refused("tillhubd", {"--home", home.path().string(), "passwords", "--set", "3"},
                       std::string("wrong\nx\n"));
  EXPECT_EQ(refused.Wait(10000), 1);
  EXPECT_NE(refused.Output().find("wrong administrator password"), std::string::npos) << refused.Output();
  ChildProcess closer("tillhubd", {"--home", home.path().string(), "-Q"}, std::string("boss\n"));
  EXPECT_EQ(closer.Wait(10000), 0) << closer.Output();
  EXPECT_EQ(hub->Wait(10000), 0) << hub->Output();
  hub.reset();
  // The settings file kept them for the next start.
  StartHub();
  auto again = Client();
  EXPECT_EQ(TakeCode(*again, 1, "counter"), 0);
}

TEST_F(HubDefence, ALogPathThatIsNoRegularFileIsRefusedAtStart) {
  TempDir other;
  ASSERT_EQ(mkfifo((other / "tillhubd.log").c_str(), 0600), 0);
  ChildProcess refused("tillhubd", {"--home", other.path().string(), "--device", (home / "line").string(),
                                    "--tcp-port", std::to_string(FreeTcpPort())});
  EXPECT_EQ(refused.Wait(10000), 1);  // not hanging on the FIFO
  EXPECT_NE(refused.Output().find("is not a regular file"), std::string::npos) << refused.Output();
}

TEST_F(HubDefence, ListensOnAnIpv6AddressOfTheList) {
  const int probe = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in6 loop6{};
  loop6.sin6_family = AF_INET6;
  loop6.sin6_addr = in6addr_loopback;
  const bool ipv6 = probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&loop6), sizeof loop6) == 0;
  if (probe >= 0) close(probe);
  if (!ipv6) GTEST_SKIP() << "no IPv6 loopback here";

  RestartWith("BindAddress=::1, 127.0.0.1\n");
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  loop6.sin6_port = htons(port);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&loop6), sizeof loop6), 0) << std::strerror(errno);
  const std::string ask = FrameMessage(BuildMessage(255, 1, 1, 0, {}, ""));
  ASSERT_EQ(send(fd, ask.data(), ask.size(), MSG_NOSIGNAL), static_cast<ssize_t>(ask.size()));
  char answer[64];
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  EXPECT_GT(recv(fd, answer, sizeof answer, 0), 6);
  close(fd);
  auto v4 = Client();
  EXPECT_TRUE(Served(*v4));
}

}  // namespace
}  // namespace till::test
