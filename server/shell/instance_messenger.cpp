/*
 * Carries small request and answer exchanges over a Unix-domain stream socket. A request is a
 * message byte, a length byte and up to 255 bytes of text; an answer is a two-byte little-endian
 * length and its bytes. ServeOne handles one client with blocking reads and writes bound by a
 * deadline. Serve registers with the reactor and moves each connection in connections_ from
 * reading, to waiting for the handler, to writing. Timers and late replies hold weak pointers, so
 * they can see that a connection or the whole server is gone.
 */
#include "server/shell/instance_messenger.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/ticks.h"

namespace till::hub {
namespace {

sockaddr_un Address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string p = path.string();
  if (p.size() >= sizeof addr.sun_path) {
    throw std::runtime_error("Socket path too long: " + p);
  }
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  return addr;
}

// Reads exactly n bytes before the deadline; false on end, error or time-out.
bool ReadFull(int fd, char* buf, std::size_t n, int64_t deadline) {
  std::size_t got = 0;
  while (got < n) {
    // One deadline covers the whole read, so each poll waits only for the time still left. A poll
    // time-out, an error, or a read of 0 from a closed peer returns false.
    const int64_t left = deadline - TickMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t r = read(fd, buf + got, n - got);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// Writes all bytes before the deadline; false on error or time-out.
bool WriteFull(int fd, const std::string& bytes, int64_t deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const int64_t left = deadline - TickMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    // MSG_NOSIGNAL makes a closed peer give an error here instead of raising SIGPIPE.
    const ssize_t w = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

constexpr std::size_t kMaxConnections = 16;
constexpr int64_t kRequestMs = 1000;      // a request must be complete within this time
constexpr int64_t kAnswerWriteMs = 5000;  // and the asker must take the answer within this

std::string AnswerFrame(std::string answer) {
  // Longer answers are cut to fit the two-byte length. Example: a 300-byte answer goes out as
  // 0x2C, 0x01 and then the 300 bytes.
  if (answer.size() > 65535) answer.resize(65535);
  std::string reply;
  reply += static_cast<char>(answer.size() & 0xFF);
  reply += static_cast<char>(answer.size() >> 8);
  reply += answer;
  return reply;
}

}  // namespace

// outPos counts the bytes of out already sent. deadline is the one pending timer, first the
// request time-out and later the answer-write time-out, and is 0 when there is none.
struct TSelfMessenger::Connection {
  std::string in;
  std::string out;
  std::size_t outPos = 0;
  bool asked = false;  // the request went to the handler
  Reactor::TimerId deadline = 0;
};

TSelfMessenger::~TSelfMessenger() { Close(); }

void TSelfMessenger::Listen(const std::filesystem::path& socketPath) {
  Close();
  const sockaddr_un addr = Address(socketPath);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("Socket error: ") + std::strerror(errno));
  // Unlinking a leftover socket file lets bind succeed. With umask 0177, the new socket gets mode
  // 0600.
  unlink(socketPath.c_str());
  const mode_t old = umask(0177);  // the socket is created 0600
  const int rc = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (rc != 0 || listen(fd, 4) != 0) {
    const int err = errno;
    close(fd);
    throw std::runtime_error("Cannot listen on " + socketPath.string() + ": " + std::strerror(err));
  }
  fd_ = fd;
  path_ = socketPath;
}

void TSelfMessenger::Close() {
  if (fd_ < 0) return;
  if (reactor_) {
    reactor_->Remove(fd_);
    while (!connections_.empty()) Drop(connections_.begin()->first);
    // Pending timers and replies hold weak pointers to the old alive_, which this replaces, so
    // they return without touching the messenger.
    alive_ = std::make_shared<int>(0);  // answers given later go nowhere
    reactor_ = nullptr;
  }
  close(fd_);
  unlink(path_.c_str());
  fd_ = -1;
}

void TSelfMessenger::ServeOne(const Handler& handler) {
  const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // A request: message number, text length, text (at most 255 bytes).
  const int64_t deadline = TickMs() + 1000;
  char head[2];
  std::string text;
  if (ReadFull(client, head, 2, deadline)) {
    // head[0] is the message number and head[1] the text length (0..255). A length of 0 reads
    // nothing more, and the handler gets an empty text.
    text.resize(static_cast<uint8_t>(head[1]));
    if (ReadFull(client, text.data(), text.size(), deadline)) {
      WriteFull(client, AnswerFrame(handler(static_cast<uint8_t>(head[0]), text)), deadline);
    }
  }
  close(client);
}

void TSelfMessenger::Serve(Reactor& reactor, AsyncHandler handler) {
  if (fd_ < 0) return;
  reactor_ = &reactor;
  handler_ = std::move(handler);
  // The listening socket is non-blocking, so the loop in AcceptAll ends when accept4 has no more
  // clients.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  reactor.Add(fd_, true, false, [this](short) { AcceptAll(); });
}

void TSelfMessenger::AcceptAll() {
  for (;;) {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    // Clients beyond 16 open connections are accepted and closed at once, which keeps the backlog
    // draining.
    if (connections_.size() >= kMaxConnections) {
      close(client);  // a pile of silent askers gets no more descriptors
      continue;
    }
    auto conn = std::make_shared<Connection>();
    const std::weak_ptr<Connection> weak = conn;
    const std::weak_ptr<int> alive = alive_;
    // The timer checks that the map still holds this very connection, because a closed descriptor
    // number can be reused by a later client.
    conn->deadline = reactor_->AddTimer(kRequestMs, 0, [this, alive, weak, client] {
      const auto c = weak.lock();
      if (alive.expired() || !c) return;
      if (auto it = connections_.find(client); it != connections_.end() && it->second == c) {
        c->deadline = 0;
        Drop(client);
      }
    });
    connections_[client] = conn;
    reactor_->Add(client, true, false, [this, client](short events) { OnConnectionEvent(client, events); });
  }
}

void TSelfMessenger::OnConnectionEvent(int fd, short events) {
  const auto it = connections_.find(fd);
  if (it == connections_.end()) return;
  const std::shared_ptr<Connection> conn = it->second;
  // Each connection is in one of three states: writing its answer, waiting for the handler, or
  // still reading.
  if (!conn->out.empty()) {
    if ((events & Reactor::kHangUp) != 0) return Drop(fd);
    FlushAnswer(fd);
    return;
  }
  if (conn->asked) {
    // Waiting for the handler: an asker that hung up meanwhile is let go.
    if ((events & Reactor::kHangUp) != 0) Drop(fd);
    return;
  }
  char buf[512];
  const ssize_t n = recv(fd, buf, sizeof buf, 0);
  // Having nothing to read right now is not an error. A result of 0 (the peer closed) or a real
  // error drops the connection.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n <= 0) return Drop(fd);
  conn->in.append(buf, static_cast<std::size_t>(n));
  // A request: message number, text length, text (at most 255 bytes).
  if (conn->in.size() < 2) return;
  const std::size_t length = static_cast<uint8_t>(conn->in[1]);
  // Bytes beyond 2 + length are ignored. Example: "\3\0" is already a complete status request with
  // an empty text.
  if (conn->in.size() < 2 + length) return;
  conn->asked = true;
  reactor_->CancelTimer(conn->deadline);
  conn->deadline = 0;
  // All interest except hang-up stops while the handler works. The request timer is cancelled, so
  // a slow handler does not cost the asker its connection.
  reactor_->Modify(fd, false, false);
  const std::weak_ptr<Connection> weak = conn;
  const std::weak_ptr<int> alive = alive_;
  handler_(static_cast<uint8_t>(conn->in[0]), conn->in.substr(2, length),
           [this, alive, weak, fd](const std::string& answer) {
             const auto c = weak.lock();
             if (alive.expired() || !c) return;
             if (auto found = connections_.find(fd); found == connections_.end() || found->second != c)
               return;
             c->out = AnswerFrame(answer);
             FlushAnswer(fd);
           });
}

void TSelfMessenger::FlushAnswer(int fd) {
  const std::shared_ptr<Connection> conn = connections_.at(fd);
  while (conn->outPos < conn->out.size()) {
    const ssize_t w = send(fd, conn->out.data() + conn->outPos, conn->out.size() - conn->outPos,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
    if (w > 0) {
      conn->outPos += static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      reactor_->Modify(fd, false, true);
      // The write timer starts only at the first full socket buffer, so from then on the whole
      // answer must be taken within kAnswerWriteMs.
      if (conn->deadline == 0) {
        const std::weak_ptr<Connection> weak = conn;
        const std::weak_ptr<int> alive = alive_;
        conn->deadline = reactor_->AddTimer(kAnswerWriteMs, 0, [this, alive, weak, fd] {
          const auto c = weak.lock();
          if (alive.expired() || !c) return;
          if (auto it = connections_.find(fd); it != connections_.end() && it->second == c) {
            c->deadline = 0;
            Drop(fd);
          }
        });
      }
      return;
    }
    break;  // the asker has gone
  }
  Drop(fd);
}

void TSelfMessenger::Drop(int fd) {
  const auto it = connections_.find(fd);
  // A descriptor no longer in the map is ignored, so a second Drop of the same connection does
  // nothing.
  if (it == connections_.end()) return;
  if (it->second->deadline != 0) reactor_->CancelTimer(it->second->deadline);
  reactor_->Remove(fd);
  close(fd);
  connections_.erase(it);
}

std::optional<std::string> TSelfMessenger::Post(const std::filesystem::path& socketPath, int msgId,
                                                const std::string& text, int timeoutMs, int* error) {
  const sockaddr_un addr = Address(socketPath);
  int ignored = 0;
  int& err = error ? *error : ignored;
  err = 0;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  std::optional<std::string> answer;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    err = errno;
  } else {
    // The text is cut to 255 bytes to fit its one length byte, and msgId is also sent as a single
    // byte.
    const std::string body = text.substr(0, 255);
    std::string request;
    request += static_cast<char>(msgId);
    request += static_cast<char>(body.size());
    request += body;
    const int64_t deadline = TickMs() + timeoutMs;
    char length[2];
    if (WriteFull(fd, request, deadline) && ReadFull(fd, length, 2, deadline)) {
      std::string reply(static_cast<uint8_t>(length[0]) | (static_cast<uint8_t>(length[1]) << 8), '\0');
      if (ReadFull(fd, reply.data(), reply.size(), deadline)) answer = std::move(reply);
    }
    // Any failure after a successful connect (a time-out, a write error or an early close) is
    // reported as ETIMEDOUT.
    if (!answer) err = ETIMEDOUT;
  }
  close(fd);
  return answer;
}

}  // namespace till::hub
