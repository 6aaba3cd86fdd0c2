#pragma once
// A client of the server for tests: connects on loopback, sends requests and reads messages
// with deadlines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/client_message.h"
#include "common/ticks.h"

namespace till::test {

// A TCP port that nothing listens on right now.
inline uint16_t FreeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A TCP connection to the server on loopback; throws when nobody listens. from, when given, is
// the client's own address (any of 127.0.0.0/8), so that tests can play several clients.
inline int ConnectLoopback(uint16_t port, const char* from = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  if (from) {
    sockaddr_in own{};
    own.sin_family = AF_INET;
    inet_pton(AF_INET, from, &own.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
      close(fd);
      throw std::runtime_error(std::string("cannot bind the client to ") + from);
    }
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    throw std::runtime_error("cannot connect to the server");
  }
  return fd;
}

// Tests the condition every 20 ms until it holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const int64_t deadline = TickMs() + timeoutMs;
  while (!condition()) {
    if (TickMs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class HubClient {
 public:
  explicit HubClient(uint16_t port, const char* from = nullptr) : fd_(ConnectLoopback(port, from)) {}
  ~HubClient() { close(fd_); }
  HubClient(const HubClient&) = delete;
  HubClient& operator=(const HubClient&) = delete;

  void Send(uint8_t set, uint8_t cmd, uint8_t ecr, const std::string& text = {}) {
    const std::string framed = FrameMessage(BuildMessage(set, cmd, ecr, 0, {}, text));
    if (send(fd_, framed.data(), framed.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(framed.size())) {
      throw std::runtime_error("send failed");
    }
  }
  // The next message from the server; nullopt when none came in time.
  std::optional<ClientMessage> Next(int timeoutMs = 5000) {
    const int64_t deadline = TickMs() + timeoutMs;
    while (true) {
      if (auto m = framer_.Next()) return ParseMessage(*m);
      const int64_t left = deadline - TickMs();
      if (left <= 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[1024];
      const ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        return std::nullopt;
      }
      framer_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    }
  }
  // Whether the server closed the connection (seen by Next).
  bool Closed() const { return closed_; }
  int Fd() const { return fd_; }
  // Sends a request and returns the next message.
  std::optional<ClientMessage> Ask(uint8_t set, uint8_t cmd, uint8_t ecr, const std::string& text = {},
                                   int timeoutMs = 5000) {
    Send(set, cmd, ecr, text);
    return Next(timeoutMs);
  }

 private:
  int fd_ = -1;
  bool closed_ = false;
  MessageFramer framer_;
};

}  // namespace till::test
