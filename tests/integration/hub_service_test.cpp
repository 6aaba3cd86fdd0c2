// tillhubd under a service manager: a datagram socket stands in for systemd's notification
// socket, so the test sees what the server tells it and when.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <fstream>

#include "hub_fixture.h"

namespace till::test {
using namespace till::sim;
namespace {

constexpr int kWatchdogMs = 1000;

class NotifySocket {
 public:
  explicit NotifySocket(const std::filesystem::path& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      throw std::runtime_error("cannot bind the notification socket " + path.string());
    }
  }
  ~NotifySocket() { close(fd_); }
  NotifySocket(const NotifySocket&) = delete;
  NotifySocket& operator=(const NotifySocket&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // The next datagram, one "NAME=value" line per assignment; nullopt when none came in time.
  std::optional<std::string> Next(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    char buf[4096];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n < 0) return std::nullopt;
    std::string message(buf, static_cast<std::size_t>(n));
    seen_ += message + "\n";
    return message;
  }
  // The first datagram holding the text within the time.
  std::optional<std::string> WaitFor(const std::string& text, int timeoutMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    for (int64_t left = timeoutMs; left > 0; left = deadline - TickMs()) {
      auto m = Next(static_cast<int>(left));
      if (m && m->find(text) != std::string::npos) return m;
    }
    return std::nullopt;
  }
  // Whether a stretch of quietMs passes without a watchdog ping, within timeoutMs.
  bool WatchdogFallsSilent(int quietMs, int timeoutMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    int64_t lastPing = TickMs();
    while (TickMs() < deadline) {
      if (TickMs() - lastPing >= quietMs) return true;
      auto m = Next(static_cast<int>(std::max<int64_t>(1, lastPing + quietMs - TickMs())));
      if (m && m->find("WATCHDOG=1") != std::string::npos) lastPing = TickMs();
    }
    return false;
  }
  // Watchdog pings within the time.
  int CountPings(int periodMs) {
    int pings = 0;
    const int64_t deadline = TickMs() + periodMs;
    for (int64_t left = periodMs; left > 0; left = deadline - TickMs()) {
      auto m = Next(static_cast<int>(left));
      if (m && m->find("WATCHDOG=1") != std::string::npos) ++pings;
    }
    return pings;
  }
  const std::string& Seen() const { return seen_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::string seen_;
};

class HubUnderSystemd : public HubOnSimLine {
 protected:
  void SetUp() override {
    notify = std::make_unique<NotifySocket>(home / "notify");
    hubEnv = {"NOTIFY_SOCKET=" + notify->Path().string(),
              "WATCHDOG_USEC=" + std::to_string(kWatchdogMs * 1000),
              "TILL_STALL_POLL_THREAD=" + stallFile.string()};
    HubOnSimLine::SetUp();
  }

  std::unique_ptr<NotifySocket> notify;
  std::filesystem::path stallFile = home / "stall";
};

TEST_F(HubUnderSystemd, ReadyOnlyOnceTheTcpPortListensThenStatusAndStopping) {
  const auto ready = notify->WaitFor("READY=1", 10000);
  ASSERT_TRUE(ready) << notify->Seen();
  // Nothing else came first, and a client can connect the moment the service is ready.
  EXPECT_EQ(notify->Seen().find("READY=1"), 0u) << notify->Seen();
  EXPECT_NO_THROW(close(ConnectLoopback(port)));
  EXPECT_NE(ready->find("STATUS=Serving 0 ECRs on " + (home / "line").string() + ", TCP port " +
                        std::to_string(port)),
            std::string::npos)
      << *ready;

  auto a = Client();
  auto b = Client();
  Take(*a, 1, 1);
  Take(*b, 1, 2);
  EXPECT_TRUE(notify->WaitFor("STATUS=Serving 2 ECRs", 5000)) << notify->Seen();
  b.reset();
  EXPECT_TRUE(notify->WaitFor("STATUS=Serving 1 ECR on", 5000)) << notify->Seen();

  ASSERT_EQ(hub->Stop(SIGTERM), 0) << hub->Output();
  EXPECT_TRUE(notify->WaitFor("STOPPING=1", 1000)) << notify->Seen();
}

TEST_F(HubUnderSystemd, WatchdogPingsOnlyWhileThePollThreadLives) {
  ASSERT_TRUE(notify->WaitFor("READY=1", 10000)) << notify->Seen();
  // With nothing to poll the poll thread rests: that is life, even with the hang armed.
  { std::ofstream(stallFile) << "hang"; }
  EXPECT_GE(notify->CountPings(3 * kWatchdogMs), 3) << notify->Seen();

  // A take wakes the thread, which hangs at its next turn: the pings stop.
  auto c = Client();
  Take(*c, 1, 1);
  EXPECT_TRUE(notify->WatchdogFallsSilent(5 * kWatchdogMs / 2, 20000)) << notify->Seen();

  // Once it turns again, so do the pings.
  std::filesystem::remove(stallFile);
  EXPECT_TRUE(notify->WaitFor("WATCHDOG=1", 5000)) << notify->Seen();
}

}  // namespace
}  // namespace till::test
