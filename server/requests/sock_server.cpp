#include "server/requests/sock_server.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <cerrno>

#include "common/log_file.h"

namespace till {
namespace {

constexpr int kListenBacklog = 8;
constexpr std::size_t kReadChunk = 4096;
// One readable event reads at most this much, so one flooding client cannot starve the rest.
constexpr std::size_t kReadPerEvent = 65536;
constexpr int64_t kAcceptRetryMs = 100;

bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

// 0, or the errno of the option that could not be set.
int SetOption(int fd, int level, int option) {
  const int on = 1;
  return ::setsockopt(fd, level, option, &on, sizeof on) == 0 ? 0 : errno;
}

}  // namespace

TSockServer::TSockServer(Reactor& reactor) : reactor_(reactor) {}

TSockServer::~TSockServer() {
  reactor_.Invoke([this] {
    StopInLoop();
    alive_.reset();
  });
}

void TSockServer::Start() {
  reactor_.Invoke([this] { StartInLoop(); });
}

void TSockServer::Stop() {
  reactor_.Invoke([this] { StopInLoop(); });
}

bool TSockServer::Active() const {
  std::lock_guard guard(lock_);
  return listen_ >= 0;
}

uint16_t TSockServer::BoundPort() const {
  std::lock_guard guard(lock_);
  return boundPort_;
}

void TSockServer::StartInLoop() {
  std::lock_guard guard(lock_);
  if (listen_ >= 0) return;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw ESockException("Socket error: " + SockErrorText(errno));
  auto fail = [fd](const char* what, int err) {
    ::close(fd);
    throw ESockException(what + SockErrorText(err));
  };
  if (const int err = SetOption(fd, IPPROTO_TCP, TCP_NODELAY)) fail("SetSockOpt NODELAY error: ", err);
  if (const int err = SetOption(fd, SOL_SOCKET, SO_KEEPALIVE)) fail("SetSockOpt KEEPALIVE error: ", err);
  // A restart must not wait for the old connections' TIME_WAIT to pass.
  if (const int err = SetOption(fd, SOL_SOCKET, SO_REUSEADDR)) fail("SetSockOpt REUSEADDR error: ", err);

  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(LocalPort);
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!BindAddress.empty() && ::inet_pton(AF_INET, BindAddress.c_str(), &addr.sin_addr) != 1) {
    fail("Bind error: ", EINVAL);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) fail("Bind error: ", errno);
  if (::listen(fd, kListenBacklog) != 0) fail("Listen error: ", errno);

  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  boundPort_ = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0 ? ntohs(bound.sin_port)
                                                                                 : LocalPort;
  listen_ = fd;
  reactor_.Add(fd, true, false, [this](short revents) { OnListenerEvent(revents); });
}

void TSockServer::StopInLoop() {
  std::lock_guard guard(lock_);
  if (acceptRetry_ != 0) {
    reactor_.CancelTimer(acceptRetry_);
    acceptRetry_ = 0;
  }
  if (listen_ >= 0) {
    reactor_.Remove(listen_);
    ::close(listen_);
    listen_ = -1;
  }
  // The slots are freed too: a restarted server must hand out IDs from 1 again, and a stale
  // entry would refuse the ID for good.
  for (Client& c : clients_) {
    if (c.fd < 0) continue;
    CloseSlot(c);
  }
}

void TSockServer::OnListenerEvent(short /*revents*/) {
  // One connection per round: work posted meanwhile (a dropped client's close) runs before the
  // next accept, so a freed ID is handed out again at once. The listener stays readable while
  // more connections wait.
  int fd;
  {
    std::lock_guard guard(lock_);
    fd = listen_;
  }
  if (fd < 0) return;
  const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client >= 0) {
    AcceptOne(client);
    return;
  }
  const int err = errno;
  if (WouldBlock(err) || err == EINTR || err == ECONNABORTED) return;
  RaiseError(err, "Accepting invalid socket");
  // Out of descriptors or memory: the connection stays queued and the listener stays readable,
  // so pause accepting for a moment instead of spinning.
  std::lock_guard guard(lock_);
  if (listen_ >= 0 && acceptRetry_ == 0) {
    reactor_.Modify(listen_, false, false);
    acceptRetry_ = reactor_.AddTimer(kAcceptRetryMs, 0, [this] { ResumeAccepting(); });
  }
}

void TSockServer::ResumeAccepting() {
  std::lock_guard guard(lock_);
  acceptRetry_ = 0;
  if (listen_ >= 0) reactor_.Modify(listen_, true, false);
}

void TSockServer::AcceptOne(int fd) {
  int optErr = SetOption(fd, IPPROTO_TCP, TCP_NODELAY);
  const char* optText = "SetSockOpt NODELAY error: ";
  if (optErr == 0) {
    optErr = SetOption(fd, SOL_SOCKET, SO_KEEPALIVE);
    optText = "SetSockOpt KEEPALIVE error: ";
  }
  uint16_t id = 0;
  uint64_t serial = 0;
  {
    std::lock_guard guard(lock_);
    for (int i = 1; i <= kMaxClients && id == 0; ++i) {
      if (clients_[i].fd < 0) id = static_cast<uint16_t>(i);
    }
    if (id == 0) {
      // Every ID is taken: the connection is closed at once and never gets a slot.
      ::close(fd);
      return;
    }
    Client& c = clients_[id];
    c.fd = fd;
    c.serial = serial = nextSerial_++;
    c.closing = false;
    c.peerLen = sizeof c.peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&c.peer), &c.peerLen) != 0) c.peerLen = 0;
    c.framer = MessageFramer{};
    c.outbox.clear();
    c.outboxPos = 0;
    reactor_.Add(fd, true, false,
                 [this, id, serial](short revents) { OnClientEvent(id, serial, revents); });
  }
  if (optErr != 0) RaiseError(optErr, optText + SockErrorText(optErr));
  RaiseConnect(id);
  // A new connection can be written to at once.
  if (Live(id, serial)) RaiseReadyToSend(id);
}

bool TSockServer::Live(uint16_t id, uint64_t serial) {
  std::lock_guard guard(lock_);
  const Client& c = clients_[id];
  return c.fd >= 0 && c.serial == serial && !c.closing;
}

void TSockServer::OnClientEvent(uint16_t id, uint64_t serial, short revents) {
  if (!Live(id, serial)) return;  // its close is on the way
  if ((revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 && !ReadClient(id, serial)) return;
  if ((revents & POLLOUT) != 0) FlushOutbox(id, serial);
}

bool TSockServer::ReadClient(uint16_t id, uint64_t serial) {
  char buffer[kReadChunk];
  std::size_t total = 0;
  Client& c = clients_[id];
  while (total < kReadPerEvent) {
    int fd;
    {
      std::lock_guard guard(lock_);
      if (c.fd < 0 || c.serial != serial || c.closing) return false;
      fd = c.fd;
    }
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      // The framer is touched only in this thread; a handler that stops the server or drops
      // this client ends the delivery of what is left.
      c.framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      while (Live(id, serial)) {
        std::optional<std::string> message = c.framer.Next();
        if (!message) break;
        RaiseDataIn(id, *message);
      }
      continue;
    }
    if (n == 0) {  // the peer closed; a message still incomplete is lost
      CloseClient(id, serial, true);
      return false;
    }
    const int err = errno;
    if (err == EINTR) continue;
    if (WouldBlock(err)) return true;
    RaiseError(err, "");
    CloseClient(id, serial, true);
    return false;
  }
  return true;
}

void TSockServer::FlushOutbox(uint16_t id, uint64_t serial) {
  int err = 0;
  bool drained = false;
  {
    std::lock_guard guard(lock_);
    Client& c = clients_[id];
    if (c.fd < 0 || c.serial != serial || c.closing) return;
    while (c.outboxPos < c.outbox.size()) {
      const ssize_t n = ::send(c.fd, c.outbox.data() + c.outboxPos, c.outbox.size() - c.outboxPos,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) {
        c.outboxPos += static_cast<std::size_t>(n);
        continue;
      }
      if (errno == EINTR) continue;
      if (!WouldBlock(errno)) err = errno;
      break;
    }
    if (err == 0 && c.outboxPos == c.outbox.size()) {
      c.outbox.clear();
      c.outboxPos = 0;
      reactor_.Modify(c.fd, true, false);
      drained = true;
    }
  }
  if (err != 0) {
    RaiseError(err, "");
    CloseClient(id, serial, true);
  } else if (drained) {
    RaiseReadyToSend(id);
  }
}

void TSockServer::CloseClient(uint16_t id, uint64_t serial, bool notify) {
  Client& c = clients_[id];
  {
    std::lock_guard guard(lock_);
    if (c.fd < 0 || c.serial != serial) return;
    c.closing = true;  // no sends while the handler runs
  }
  if (notify) RaiseDisconnect(id);
  std::lock_guard guard(lock_);
  if (c.fd < 0 || c.serial != serial) return;  // the handler stopped the server
  CloseSlot(c);
}

void TSockServer::CloseSlot(Client& c) {
  reactor_.Remove(c.fd);
  ::close(c.fd);
  c.fd = -1;
  c.closing = false;
  c.framer = MessageFramer{};
  c.outbox.clear();
  c.outboxPos = 0;
}

void TSockServer::ScheduleClose(uint16_t id, bool notify) {
  Client& c = clients_[id];
  if (c.fd < 0 || c.closing) return;
  c.closing = true;
  // The peer learns at once; the descriptor itself is closed only in the loop's thread, so
  // its number cannot be reused under a running read.
  ::shutdown(c.fd, SHUT_RDWR);
  const uint64_t serial = c.serial;
  const std::weak_ptr<int> alive = alive_;
  reactor_.Post([this, alive, id, serial, notify] {
    if (!alive.expired()) CloseClient(id, serial, notify);
  });
}

void TSockServer::SendData(uint16_t id, const std::string& message) {
  if (id == 0 || id > kMaxClients) {
    throw ESockException("TSockServer - SendData: Error client ID: " + std::to_string(id));
  }
  const std::string frame = FrameMessage(message);
  std::lock_guard guard(lock_);
  Client& c = clients_[id];
  if (c.fd < 0 || c.closing) {
    throw ESockException("TSockServer - SendData: Socket is NOT assigned ! Client ID: " +
                         std::to_string(id));
  }
  std::size_t sent = 0;
  if (c.outboxPos == c.outbox.size()) {  // nothing queued: straight to the socket, in order
    for (;;) {
      const ssize_t n = ::send(c.fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n >= 0) {
        sent = static_cast<std::size_t>(n);
        break;
      }
      if (errno == EINTR) continue;
      if (WouldBlock(errno)) break;
      throw ESockException("TSockServer SendData error: " + SockErrorText(errno));
    }
  }
  if (sent == frame.size()) return;

  const std::size_t waiting = c.outbox.size() - c.outboxPos;
  if (waiting + frame.size() - sent > kOutboxLimit) {
    WriteLog("Client " + std::to_string(id) + " does not read: outbox over " +
             std::to_string(kOutboxLimit) + " bytes, disconnected");
    ScheduleClose(id, true);
    throw ESockException("TSockServer - Not all bytes sended");
  }
  if (c.outboxPos > 0 && c.outboxPos >= c.outbox.size() / 2) {
    c.outbox.erase(0, c.outboxPos);
    c.outboxPos = 0;
  }
  c.outbox.append(frame, sent, std::string::npos);
  if (waiting == 0) reactor_.Modify(c.fd, true, true);
}

std::size_t TSockServer::OutboxSize(uint16_t id) const {
  if (id == 0 || id > kMaxClients) return 0;
  std::lock_guard guard(lock_);
  const Client& c = clients_[id];
  return c.fd < 0 ? 0 : c.outbox.size() - c.outboxPos;
}

void TSockServer::DropClient(uint16_t id) {
  if (id == 0 || id > kMaxClients) return;
  std::lock_guard guard(lock_);
  ScheduleClose(id, false);
}

void TSockServer::RaiseConnect(uint16_t id) {
  if (!OnConnect) return;
  try {
    OnConnect(id);
  } catch (const std::exception& e) {
    LogException("TSockServer.OnConnect", e);
  }
}

void TSockServer::RaiseDataIn(uint16_t id, const std::string& data) {
  if (!OnDataIn) return;
  try {
    OnDataIn(id, data);
  } catch (const std::exception& e) {
    LogException("TSockServer.OnDataIn", e);
  }
}

void TSockServer::RaiseDisconnect(uint16_t id) {
  if (!OnDisconnect) return;
  try {
    OnDisconnect(id);
  } catch (const std::exception& e) {
    LogException("TSockServer.OnDisconnect", e);
  }
}

void TSockServer::RaiseError(int err, const std::string& txt) {
  if (!OnError) return;
  try {
    OnError(err, txt);
  } catch (const std::exception& e) {
    LogException("TSockServer.OnError", e);
  }
}

void TSockServer::RaiseReadyToSend(uint16_t id) {
  if (!OnReadyToSend) return;
  try {
    OnReadyToSend(id);
  } catch (const std::exception& e) {
    LogException("TSockServer.OnReadyToSend", e);
  }
}

}  // namespace till
