#include "server/requests/sock_server.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/log_file.h"
#include "common/ticks.h"

namespace till::hub {
namespace {

// Connections that come in a burst wait in the queue instead of costing a SYN retry.
constexpr int kListenBacklog = SOMAXCONN;
constexpr std::size_t kReadChunk = 4096;
// One readable event reads at most this much, so one flooding client cannot starve the rest.
constexpr std::size_t kReadPerEvent = 65536;
constexpr int64_t kAcceptRetryMs = 100;
constexpr int64_t kSweepMs = 1000;

bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }
bool PeerGone(int err) { return err == ECONNRESET || err == EPIPE; }

// 0, or the errno of the option that could not be set.
int SetOption(int fd, int level, int option) {
  const int on = 1;
  return ::setsockopt(fd, level, option, &on, sizeof on) == 0 ? 0 : errno;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The numeric address with the port; false when the text is no IPv4 or IPv6 address.
bool ParseAddress(const std::string& text, uint16_t port, sockaddr_storage& out, socklen_t& len) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  addrinfo* found = nullptr;
  if (::getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  std::memcpy(&out, found->ai_addr, found->ai_addrlen);
  len = found->ai_addrlen;
  ::freeaddrinfo(found);
  if (out.ss_family == AF_INET) {
    reinterpret_cast<sockaddr_in&>(out).sin_port = htons(port);
  } else {
    reinterpret_cast<sockaddr_in6&>(out).sin6_port = htons(port);
  }
  return true;
}

std::string AddressText(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
  } else if (a.ss_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(a).sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      ::inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
  }
  return text[0] ? text : "unknown address";
}

uint16_t PortOf(const sockaddr_storage& a) {
  return ntohs(a.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(a).sin_port
                                      : reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
}

}  // namespace

std::vector<std::string> SplitBindAddresses(const std::string& value) {
  std::vector<std::string> addresses;
  std::size_t at = 0;
  while (at <= value.size()) {
    const std::size_t comma = std::min(value.find(',', at), value.size());
    std::string part = Trimmed(value.substr(at, comma - at));
    if (part.size() >= 2 && part.front() == '[' && part.back() == ']') part = part.substr(1, part.size() - 2);
    if (!part.empty()) addresses.push_back(part);
    at = comma + 1;
  }
  return addresses;
}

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
  return !listeners_.empty();
}

uint16_t TSockServer::BoundPort() const {
  std::lock_guard guard(lock_);
  return boundPort_;
}

void TSockServer::StartInLoop() {
  std::lock_guard guard(lock_);
  if (!listeners_.empty()) return;
  std::vector<std::string> addresses = SplitBindAddresses(BindAddress);
  if (addresses.empty()) addresses.push_back("0.0.0.0");
  uint16_t port = LocalPort;
  for (const std::string& address : addresses) {
    sockaddr_storage addr{};
    socklen_t addrLen = 0;
    const bool parsed = ParseAddress(address, port, addr, addrLen);
    const int fd = ::socket(parsed ? addr.ss_family : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      const int err = errno;
      CloseListeners();
      throw ESockException("Socket error: " + SockErrorText(err));
    }
    auto fail = [this, fd](const char* what, int err) {
      ::close(fd);
      CloseListeners();
      throw ESockException(what + SockErrorText(err));
    };
    if (const int err = SetOption(fd, IPPROTO_TCP, TCP_NODELAY)) fail("SetSockOpt NODELAY error: ", err);
    if (const int err = SetOption(fd, SOL_SOCKET, SO_KEEPALIVE)) fail("SetSockOpt KEEPALIVE error: ", err);
    // A restart must not wait for the old connections' TIME_WAIT to pass.
    if (const int err = SetOption(fd, SOL_SOCKET, SO_REUSEADDR)) fail("SetSockOpt REUSEADDR error: ", err);
    if (!parsed) fail("Bind error: ", EINVAL);
    // "::" means the IPv6 addresses only, so that "0.0.0.0, ::" can name both.
    if (addr.ss_family == AF_INET6) {
      if (const int err = SetOption(fd, IPPROTO_IPV6, IPV6_V6ONLY)) fail("Bind error: ", err);
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), addrLen) != 0) fail("Bind error: ", errno);
    if (::listen(fd, kListenBacklog) != 0) fail("Listen error: ", errno);
    if (listeners_.empty()) {
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      // Port 0: every further address listens on the port the system chose for the first.
      port = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) == 0 ? PortOf(bound) : LocalPort;
      boundPort_ = port;
    }
    listeners_.push_back(fd);
  }
  for (const int fd : listeners_) {
    reactor_.Add(fd, true, false, [this, fd](short) { OnListenerEvent(fd); });
  }
  if (sweep_ == 0) sweep_ = reactor_.AddTimer(kSweepMs, kSweepMs, [this] { Sweep(); });
}

void TSockServer::CloseListeners() {
  for (const int fd : listeners_) {
    reactor_.Remove(fd);
    ::close(fd);
  }
  listeners_.clear();
}

void TSockServer::StopInLoop() {
  {
    std::lock_guard guard(lock_);
    if (acceptRetry_ != 0) {
      reactor_.CancelTimer(acceptRetry_);
      acceptRetry_ = 0;
    }
    if (sweep_ != 0) {
      reactor_.CancelTimer(sweep_);
      sweep_ = 0;
    }
    CloseListeners();
    // The slots are freed too: a restarted server must hand out IDs from 1 again, and a stale
    // entry would refuse the ID for good.
    for (Client& c : clients_) {
      if (c.fd < 0) continue;
      CloseSlot(c);
    }
    perAddress_.clear();
  }
  std::lock_guard guard(eventsLock_);
  events_.Flush(TickMs(), true);
}

void TSockServer::OnListenerEvent(int listener) {
  // One connection per round: work posted meanwhile (a dropped client's close) runs before the
  // next accept, so a freed ID is handed out again at once. The listener stays readable while
  // more connections wait.
  {
    std::lock_guard guard(lock_);
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
  }
  const int client = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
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
  if (!listeners_.empty() && acceptRetry_ == 0) {
    for (const int fd : listeners_) reactor_.Modify(fd, false, false);
    acceptRetry_ = reactor_.AddTimer(kAcceptRetryMs, 0, [this] { ResumeAccepting(); });
  }
}

void TSockServer::ResumeAccepting() {
  std::lock_guard guard(lock_);
  acceptRetry_ = 0;
  for (const int fd : listeners_) reactor_.Modify(fd, true, false);
}

void TSockServer::AcceptOne(int fd) {
  int optErr = SetOption(fd, IPPROTO_TCP, TCP_NODELAY);
  const char* optText = "SetSockOpt NODELAY error: ";
  if (optErr == 0) {
    optErr = SetOption(fd, SOL_SOCKET, SO_KEEPALIVE);
    optText = "SetSockOpt KEEPALIVE error: ";
  }
  sockaddr_storage peer{};
  socklen_t peerLen = sizeof peer;
  const std::string address =
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) == 0 ? AddressText(peer)
                                                                           : "unknown address";
  uint16_t id = 0;
  uint64_t serial = 0;
  std::string refusal;
  {
    std::lock_guard guard(lock_);
    int& open = perAddress_[address];
    if (MaxClientsPerAddress > 0 && open >= MaxClientsPerAddress) {
      refusal = "Connection from " + address + " refused: " + std::to_string(MaxClientsPerAddress) +
                " connections from that address are open";
    } else {
      for (int i = 1; i <= kMaxClients && id == 0; ++i) {
        if (clients_[i].fd < 0) id = static_cast<uint16_t>(i);
      }
    }
    if (open == 0 && id == 0) perAddress_.erase(address);
    if (id == 0) {
      // Every ID is taken, or the address has its share: the connection is closed at once and
      // never gets a slot.
      ::close(fd);
    } else {
      ++open;
      Client& c = clients_[id];
      c.fd = fd;
      c.serial = serial = nextSerial_++;
      c.closing = false;
      c.paused = false;
      c.address = address;
      c.lastByteMs = TickMs();
      c.framer = MessageFramer{};
      c.outbox.clear();
      c.outboxPos = 0;
      reactor_.Add(fd, true, false,
                   [this, id, serial](short revents) { OnClientEvent(id, serial, revents); });
    }
  }
  if (!refusal.empty()) NoteEvent(refusal);
  if (id == 0) return;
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
  bool paused;
  {
    std::lock_guard guard(lock_);
    paused = clients_[id].paused;
  }
  if (paused && (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    // The socket is not read while paused; a broken one would report this every round.
    CloseClient(id, serial, true);
    return;
  }
  if (!paused && (revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 && !ReadClient(id, serial)) {
    return;
  }
  if ((revents & POLLOUT) != 0) FlushOutbox(id, serial);
}

void TSockServer::DeliverBuffered(uint16_t id, uint64_t serial) {
  Client& c = clients_[id];
  // The framer is touched only in this thread; a handler that stops the server, drops this
  // client or pauses it ends the delivery of what is left.
  for (;;) {
    {
      std::lock_guard guard(lock_);
      if (c.fd < 0 || c.serial != serial || c.closing || c.paused) return;
    }
    std::optional<std::string> message = c.framer.Next();
    if (!message) return;
    RaiseDataIn(id, *message);
  }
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
      if (c.paused) return true;
      fd = c.fd;
    }
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      c.lastByteMs = TickMs();
      c.framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      DeliverBuffered(id, serial);
      continue;
    }
    if (n == 0) {  // the peer closed; a message still incomplete is lost
      CloseClient(id, serial, true);
      return false;
    }
    const int err = errno;
    if (err == EINTR) continue;
    if (WouldBlock(err)) return true;
    if (PeerGone(err)) {
      NoteEvent("Client from " + PeerAddress(id) + " reset its connection");
    }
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
      UpdateWatch(c);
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
  c.paused = false;
  if (auto it = perAddress_.find(c.address); it != perAddress_.end() && --it->second <= 0) {
    perAddress_.erase(it);
  }
  c.address.clear();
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
      const int err = errno;
      if (err == EINTR) continue;
      if (WouldBlock(err)) break;
      if (PeerGone(err)) {
        NoteEvent("Client from " + c.address + " reset its connection");
        throw ESockPeerGone("TSockServer SendData error: " + SockErrorText(err));
      }
      throw ESockException("TSockServer SendData error: " + SockErrorText(err));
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
  if (waiting == 0) UpdateWatch(c);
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

void TSockServer::Disconnect(uint16_t id) {
  if (id == 0 || id > kMaxClients) return;
  std::lock_guard guard(lock_);
  ScheduleClose(id, true);
}

std::string TSockServer::PeerAddress(uint16_t id) const {
  if (id == 0 || id > kMaxClients) return {};
  std::lock_guard guard(lock_);
  return clients_[id].fd < 0 ? std::string() : clients_[id].address;
}

uint64_t TSockServer::Connection(uint16_t id) const {
  if (id == 0 || id > kMaxClients) return 0;
  std::lock_guard guard(lock_);
  return clients_[id].fd < 0 ? 0 : clients_[id].serial;
}

uint64_t TSockServer::PauseClient(uint16_t id) {
  if (id == 0 || id > kMaxClients) return 0;
  std::lock_guard guard(lock_);
  Client& c = clients_[id];
  if (c.fd < 0) return 0;
  if (!c.paused) {
    c.paused = true;
    UpdateWatch(c);
  }
  return c.serial;
}

void TSockServer::ResumeClient(uint16_t id, uint64_t connection) {
  if (id == 0 || id > kMaxClients) return;
  {
    std::lock_guard guard(lock_);
    Client& c = clients_[id];
    if (c.fd < 0 || c.serial != connection || !c.paused) return;
    c.paused = false;
    if (!c.closing) UpdateWatch(c);
  }
  // The wait was the server's, not the client's: the half-frame clock starts again.
  clients_[id].lastByteMs = TickMs();
  DeliverBuffered(id, connection);
}

void TSockServer::UpdateWatch(const Client& c) {
  reactor_.Modify(c.fd, !c.paused, c.outboxPos < c.outbox.size());
}

void TSockServer::NoteEvent(const std::string& event) {
  std::lock_guard guard(eventsLock_);
  events_.Note(event, TickMs());
}

void TSockServer::Sweep() {
  const int64_t now = TickMs();
  for (uint16_t id = 1; id <= kMaxClients; ++id) {
    Client& c = clients_[id];
    uint64_t serial;
    std::string address;
    {
      std::lock_guard guard(lock_);
      // A paused client's waiting messages are the server's business, not a half frame.
      if (c.fd < 0 || c.closing || c.paused) continue;
      serial = c.serial;
      address = c.address;
    }
    if (c.framer.Pending() == 0 || now - c.lastByteMs < HalfFrameTimeoutMs) continue;
    NoteEvent("Client from " + address + " closed: part of a frame and nothing more for " +
              std::to_string(HalfFrameTimeoutMs / 1000) + " s");
    CloseClient(id, serial, true);
  }
  std::lock_guard guard(eventsLock_);
  events_.Flush(now);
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

}  // namespace till::hub
