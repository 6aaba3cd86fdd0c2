/*
 * Runs a loopback TCP listener whose background thread the constructor starts. The thread accepts
 * one connection and serves it until the peer closes or a wake byte arrives, then counts the close
 * and goes back to accept. Each request that parses is stored under the mutex and passed to the
 * handler, and the framed answer is sent back. Requests and Closed copy that state out, and
 * WaitUntil sleeps on the condition variable, which is notified after each request and each close.
 * The destructor writes to the wake pipe so every wait in the thread returns, then joins the
 * thread before closing the descriptors.
 */
#pragma once
// A tiny stand-in for the server on loopback: accepts one connection at a time, cuts what it
// reads into messages and answers each through a handler (or stays silent). Tests wait on
// what it saw with deadlines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/client_message.h"

namespace till::test {

class FakeHub {
 public:
  // Gets each request; returns the answer message (unframed) or nullopt to stay silent.
  using Handler = std::function<std::optional<std::string>(const ClientMessage& request)>;

  // Binding port 0 on loopback (addr is zeroed) lets the system pick a free port, which
  // getsockname reads back into addr. Any failing step, including the wake pipe, throws before the
  // thread exists.
  explicit FakeHub(Handler handler) : handler_(std::move(handler)) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 4) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || pipe(wake_) != 0) {
      throw std::runtime_error("fake hub cannot listen");
    }
    port_ = ntohs(addr.sin_port);
    // The thread starts last, so Run only ever sees a listening socket and an open pipe.
    thread_ = std::thread([this] { Run(); });
  }
  // The wake byte is never read, so from then on every poll in WaitReadable reports stop. A live
  // connection ends Serve, is closed and counted, and then Run leaves its loop. The join must come
  // before the descriptors the thread polls are closed.
  ~FakeHub() {
    const char b = 0;
    (void)!write(wake_[1], &b, 1);
    thread_.join();
    close(listen_);
    close(wake_[0]);
    close(wake_[1]);
  }
  FakeHub(const FakeHub&) = delete;
  FakeHub& operator=(const FakeHub&) = delete;

  uint16_t Port() const { return port_; }

  // An answer as the server gives it: the request's SET, command and ECR with a code and text.
  static std::string Reply(const ClientMessage& request, uint8_t code, const std::string& text = {}) {
    return BuildMessage(request.SetNo, request.Cmd, request.EcrNo, code, {}, text);
  }

  // Returns a copy, so the caller can inspect it after the lock is released while the thread keeps
  // appending.
  std::vector<ClientMessage> Requests() const {
    std::lock_guard guard(lock_);
    return requests_;
  }
  // Counts the connections the thread has finished serving and closed.
  int Closed() const {
    std::lock_guard guard(lock_);
    return closed_;
  }
  // The predicate runs with the lock released, so condition may call Requests or Closed, which
  // take the same mutex. It is checked once at once and again on each notify, and its last value
  // is returned when timeoutMs runs out.
  bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
      guard.unlock();
      const bool done = condition();
      guard.lock();
      return done;
    });
  }

 private:
  // Returns false as soon as the wake pipe has data, even when fd is readable too, so shutdown
  // wins over pending input. A failing poll is simply retried.
  bool WaitReadable(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (poll(p, 2, -1) < 0) {
    }
    return (p[1].revents & POLLIN) == 0;
  }

  // Connections are served strictly one after another; a second client waits in the backlog of 4
  // until the first is closed.
  void Run() {
    while (WaitReadable(listen_)) {
      const int conn = accept(listen_, nullptr, nullptr);
      if (conn < 0) continue;
      Serve(conn);
      close(conn);
      // The count rises only after close, so a waiter that sees it change knows the socket is
      // already shut.
      std::lock_guard guard(lock_);
      ++closed_;
      changed_.notify_all();
    }
  }

  // The framer keeps partial data between recv calls, and Next yields each complete message. A
  // message that ParseMessage rejects is dropped without being recorded or answered.
  void Serve(int conn) {
    MessageFramer framer;
    while (WaitReadable(conn)) {
      char buf[512];
      const ssize_t n = recv(conn, buf, sizeof buf, 0);
      // Zero means the peer closed and a negative value an error; both end this connection.
      if (n <= 0) return;
      framer.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
      while (auto m = framer.Next()) {
        const auto request = ParseMessage(*m);
        if (!request) continue;
        {
          std::lock_guard guard(lock_);
          // The request is recorded before the handler runs, so a silent handler still leaves it
          // visible to tests.
          requests_.push_back(*request);
        }
        const auto answer = handler_(*request);
        changed_.notify_all();
        if (answer) {
          const std::string framed = FrameMessage(*answer);
          // MSG_NOSIGNAL turns a send to a client that already hung up into a failed call instead
          // of SIGPIPE, and that failure ends the connection.
          if (send(conn, framed.data(), framed.size(), MSG_NOSIGNAL) < 0) return;
        }
      }
    }
  }

  Handler handler_;
  int listen_ = -1;
  // wake_[0] is polled by the thread; wake_[1] is written only by the destructor.
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::thread thread_;
  // Mutable so the const accessors can lock it.
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<ClientMessage> requests_;
  int closed_ = 0;
};

}  // namespace till::test
