#pragma once
// A socket server on 127.0.0.1 with a port of the system's choice, its reactor running in a
// thread of its own, every event recorded; and a plain blocking TCP client to talk to it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/ticks.h"
#include "server/requests/reactor.h"
#include "server/requests/sock_server.h"

namespace till::test {
using namespace till::hub;

inline constexpr int kWaitMs = 10000;  // generous: the machines are loaded

struct Received {
  uint16_t id;
  std::string data;
  bool operator==(const Received&) const = default;
};

// What the server reported, with a way to wait for it.
class EventLog {
 public:
  void Connect(uint16_t id) {
    Add([&] { connects.push_back(id); });
  }
  void DataIn(uint16_t id, const std::string& d) {
    Add([&] { data.push_back({id, d}); });
  }
  void Disconnect(uint16_t id) {
    Add([&] { disconnects.push_back(id); });
  }
  void Error(int err, const std::string& txt) {
    Add([&] { errors.emplace_back(err, txt); });
  }
  void Ready(uint16_t id) {
    Add([&] { readies.push_back(id); });
  }

  // Waits until pred (called under the lock) holds; false after the deadline.
  bool WaitFor(const std::function<bool()>& pred, int timeoutMs = kWaitMs) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), pred);
  }
  template <typename T>
  T Read(const std::function<T()>& get) {
    std::lock_guard guard(lock);
    return get();
  }

  std::mutex lock;
  std::condition_variable changed;
  std::vector<uint16_t> connects, disconnects, readies;
  std::vector<Received> data;
  std::vector<std::pair<int, std::string>> errors;

 private:
  void Add(const std::function<void()>& change) {
    {
      std::lock_guard guard(lock);
      change();
    }
    changed.notify_all();
  }
};

// A blocking TCP client; every wait has a deadline.
class TestClient {
 public:
  // from: the client's own loopback address (any of 127.0.0.0/8), to play several clients.
  explicit TestClient(uint16_t port, int rcvBuf = 0, const char* from = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (rcvBuf > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &rcvBuf, sizeof rcvBuf);
    if (from) {
      sockaddr_in own{};
      own.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &own.sin_addr);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
        const int err = errno;
        ::close(fd_);
        throw std::runtime_error(std::string("bind: ") + std::strerror(err));
      }
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      const int err = errno;
      ::close(fd_);
      throw std::runtime_error(std::string("connect: ") + std::strerror(err));
    }
  }
  ~TestClient() { Close(); }
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes with a reset instead of an orderly end.
  void Reset() {
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
  }
  int fd() const { return fd_; }

  void Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw std::runtime_error(std::string("send: ") + std::strerror(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads until count bytes have come, the peer closed or the deadline passed.
  std::string Read(std::size_t count, int timeoutMs = kWaitMs) {
    std::string got;
    const int64_t deadline = TickMs() + timeoutMs;
    char buffer[65536];
    while (got.size() < count) {
      const int64_t left = deadline - TickMs();
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - got.size()), 0);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }

  // True when the server closed the connection (end of stream or reset) before the deadline;
  // whatever data comes first is read and dropped.
  bool WaitClosed(int timeoutMs = kWaitMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    char buffer[65536];
    for (;;) {
      const int64_t left = deadline - TickMs();
      if (left <= 0) return false;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
    }
  }

 private:
  int fd_ = -1;
};

class SockServerFixture {
 public:
  SockServerFixture() {
    server.LocalPort = 0;
    server.BindAddress = "127.0.0.1";
    server.OnConnect = [this](uint16_t id) { events.Connect(id); };
    server.OnDataIn = [this](uint16_t id, const std::string& d) { events.DataIn(id, d); };
    server.OnDisconnect = [this](uint16_t id) { events.Disconnect(id); };
    server.OnError = [this](int err, const std::string& txt) { events.Error(err, txt); };
    server.OnReadyToSend = [this](uint16_t id) { events.Ready(id); };
    loop = std::thread([this] { reactor.Run(); });
    // Until the loop runs, Start and Stop would run in the test's thread instead.
    std::promise<void> up;
    reactor.Post([&] { up.set_value(); });
    up.get_future().wait();
  }
  ~SockServerFixture() {
    reactor.Stop();
    loop.join();
  }
  SockServerFixture(const SockServerFixture&) = delete;
  SockServerFixture& operator=(const SockServerFixture&) = delete;

  uint16_t Port() const { return server.BoundPort(); }

  struct Connected {
    std::unique_ptr<TestClient> client;
    uint16_t id;
  };
  // Connects a client and waits for its OnConnect, which tells the ID the server gave it.
  Connected Open(int rcvBuf = 0, const char* from = nullptr) {
    const std::size_t before = events.Read<std::size_t>([&] { return events.connects.size(); });
    auto client = std::make_unique<TestClient>(Port(), rcvBuf, from);
    if (!events.WaitFor([&] { return events.connects.size() > before; })) {
      throw std::runtime_error("no OnConnect");
    }
    return {std::move(client), events.Read<uint16_t>([&] { return events.connects[before]; })};
  }

  std::size_t DataCount() {
    return events.Read<std::size_t>([&] { return events.data.size(); });
  }
  bool WaitData(std::size_t count) {
    return events.WaitFor([&] { return events.data.size() >= count; });
  }
  std::vector<uint16_t> Disconnects() {
    return events.Read<std::vector<uint16_t>>([&] { return events.disconnects; });
  }
  std::size_t ErrorCount() {
    return events.Read<std::size_t>([&] { return events.errors.size(); });
  }
  std::vector<Received> Data() {
    return events.Read<std::vector<Received>>([&] { return events.data; });
  }

  // Lets the loop finish two whole rounds, so bytes already queued on a socket have been read.
  // Only for checks that something did NOT happen yet; a slow kernel can make them miss a
  // fault, never invent one.
  void Settle() {
    reactor.Invoke([] {});
    reactor.Invoke([] {});
  }

  EventLog events;
  Reactor reactor;
  TSockServer server{reactor};
  std::thread loop;
};

}  // namespace till::test
