// Starting and stopping the server, and its start-up failures.
#include <gtest/gtest.h>

#include "common/client_message.h"
#include "sock_server_fixture.h"

namespace till::test {
using namespace till::hub;
namespace {

class SockServerLifecycle : public ::testing::Test, public SockServerFixture {};

std::string StartError(TSockServer& server) {
  try {
    server.Start();
  } catch (const ESockException& e) {
    return e.what();
  }
  return "no exception";
}

// A socket listening on 127.0.0.1 at a port of the system's choice.
class Squatter {
 public:
  Squatter() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd_, 1) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      throw std::runtime_error(std::string("squatter: ") + std::strerror(errno));
    }
    port_ = ntohs(addr.sin_port);
  }
  ~Squatter() { ::close(fd_); }
  Squatter(const Squatter&) = delete;
  Squatter& operator=(const Squatter&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

TEST_F(SockServerLifecycle, DefaultsBeforeStart) {
  Reactor idle;
  TSockServer fresh(idle);
  EXPECT_EQ(fresh.LocalPort, 4999);
  EXPECT_TRUE(fresh.BindAddress.empty());
  EXPECT_FALSE(fresh.Active());
}

TEST_F(SockServerLifecycle, PortInUseGivesTheBindErrorAndLeavesTheServerInactive) {
  Squatter squatter;
  server.LocalPort = squatter.port();
  EXPECT_EQ(StartError(server), "Bind error: 98\r\nAddress already in use");
  EXPECT_FALSE(server.Active());
  // Nothing half-open stays behind: once the port is free the same server starts.
  server.LocalPort = 0;
  EXPECT_EQ(StartError(server), "no exception");
  EXPECT_TRUE(server.Active());
}

TEST_F(SockServerLifecycle, UnusableBindAddressGivesTheBindError) {
  server.BindAddress = "300.1.2.3";
  EXPECT_EQ(StartError(server), "Bind error: 22\r\nInvalid argument");
  server.BindAddress = "192.0.2.1";  // not an address of this machine
  EXPECT_EQ(StartError(server), "Bind error: 99\r\nCannot assign requested address");
  EXPECT_FALSE(server.Active());
}

TEST_F(SockServerLifecycle, StartTwiceKeepsTheFirstListener) {
  server.Start();
  const uint16_t port = Port();
  server.LocalPort = 1;  // would fail as a new bind; a second Start must not try
  server.Start();
  EXPECT_EQ(Port(), port);
  auto [client, id] = Open();
  EXPECT_EQ(id, 1);
}

TEST_F(SockServerLifecycle, StopClosesEveryClientSilentlyAndStartServesAgain) {
  server.Start();
  auto [a, idA] = Open();
  auto [b, idB] = Open();
  EXPECT_EQ(idB, 2);
  const uint16_t port = Port();

  server.Stop();
  EXPECT_FALSE(server.Active());
  EXPECT_TRUE(a->WaitClosed());
  EXPECT_TRUE(b->WaitClosed());
  EXPECT_THROW(TestClient refused(port), std::runtime_error);
  EXPECT_THROW(server.SendData(idA, "x"), ESockException);
  server.Stop();  // stopping a stopped server does nothing
  Settle();
  EXPECT_TRUE(Disconnects().empty());

  // Same port again (SO_REUSEADDR), and IDs start from 1 again.
  server.LocalPort = port;
  server.Start();
  EXPECT_EQ(Port(), port);
  auto [c, idC] = Open();
  EXPECT_EQ(idC, 1);
  c->Send(FrameMessage("again"));
  ASSERT_TRUE(WaitData(1));
  EXPECT_EQ(Data(), (std::vector<Received>{{1, "again"}}));
}

TEST_F(SockServerLifecycle, StopFromInsideAHandlerEndsDeliveryQuietly) {
  server.Start();
  server.OnDataIn = [this](uint16_t id, const std::string& d) {
    events.DataIn(id, d);
    if (d == "stop") server.Stop();
  };
  auto [client, id] = Open();
  client->Send(FrameMessage("one") + FrameMessage("stop") + FrameMessage("never"));
  EXPECT_TRUE(client->WaitClosed());
  Settle();
  EXPECT_EQ(Data(), (std::vector<Received>{{id, "one"}, {id, "stop"}}));
  EXPECT_FALSE(server.Active());
}

TEST_F(SockServerLifecycle, WorksWithTheReactorStartedAfterwards) {
  // Start and Stop before any loop runs happen at once in the caller's thread.
  Reactor later;
  TSockServer early(later);
  early.LocalPort = 0;
  early.BindAddress = "127.0.0.1";
  early.Start();
  ASSERT_TRUE(early.Active());
  EventLog seen;
  early.OnDataIn = [&](uint16_t id, const std::string& d) { seen.DataIn(id, d); };
  TestClient client(early.BoundPort());  // queued in the backlog until the loop runs
  client.Send(FrameMessage("queued"));
  std::thread laterLoop([&] { later.Run(); });
  EXPECT_TRUE(seen.WaitFor([&] { return seen.data.size() == 1; }));
  later.Stop();
  laterLoop.join();
  EXPECT_EQ(seen.data, (std::vector<Received>{{1, "queued"}}));
}

}  // namespace
}  // namespace till::test
