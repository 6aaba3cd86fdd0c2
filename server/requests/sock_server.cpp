/*
 * Runs a TCP server driven by the reactor. StartInLoop opens one listener per bind address, and
 * OnListenerEvent accepts one connection per round into a numbered slot. OnClientEvent reads bytes
 * into that slot's framer and delivers complete messages through the On* callbacks. Slots are
 * shared with other threads under lock_, and each slot's serial lets stale callbacks and posted
 * closes see that their connection is gone. Sends go straight to the socket when nothing is
 * queued, otherwise into a bounded outbox that FlushOutbox drains when the socket is writable.
 */
#include "server/requests/sock_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/log_file.h"
#include "common/socket_posix.h"
#include "common/ticks.h"

namespace till::hub {
namespace {

// Size of the stack buffer for each receive; with kReadPerEvent one event takes at most 65536 /
// 4096 = 16 chunks.
constexpr std::size_t kReadChunk = 4096;
// One readable event reads at most this much, so one flooding client cannot starve the rest.
constexpr std::size_t kReadPerEvent = 65536;
// Pause after an accept fails for lack of resources, before the listeners are watched for reading
// again.
constexpr int64_t kAcceptRetryMs = 100;
// Period of Sweep, which checks half-frame time-outs and flushes the per-address events.
constexpr int64_t kSweepMs = 1000;

// Strips spaces and tabs at both ends; an all-blank string gives empty, e.g. " ::1 " gives "::1".
std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// What the log and the exception say when opening a listener fails at a step.
const char* ListenStepText(ListenStep step) {
  switch (step) {
    case ListenStep::Socket: return "Socket error: ";
    case ListenStep::NoDelay: return "SetSockOpt NODELAY error: ";
    case ListenStep::KeepAlive: return "SetSockOpt KEEPALIVE error: ";
    case ListenStep::ReuseAddress: return "SetSockOpt REUSEADDR error: ";
    case ListenStep::Bind: return "Bind error: ";
    case ListenStep::Listen: return "Listen error: ";
  }
  return "Socket error: ";
}

}  // namespace

std::vector<std::string> SplitBindAddresses(const std::string& value) {
  std::vector<std::string> addresses;
  std::size_t at = 0;
  // at may reach value.size() so the part after the last comma is read too; e.g. "a, [::1],,"
  // yields "a" and "::1", and the two empty parts are dropped.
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

// Stopping and expiring alive_ both happen inside the loop, so a close that ScheduleClose posted
// and that runs later sees the server gone and does nothing.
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
  // Active means at least one listener is open; it stays false after StartInLoop threw, because
  // the listeners are closed on failure.
  return !listeners_.empty();
}

uint16_t TSockServer::BoundPort() const {
  std::lock_guard guard(lock_);
  return boundPort_;
}

void TSockServer::StartInLoop() {
  std::lock_guard guard(lock_);
  // A second Start while listening does nothing.
  if (!listeners_.empty()) return;
  std::vector<std::string> addresses = SplitBindAddresses(BindAddress);
  // With no bind address given, the server listens on every local IPv4 address.
  if (addresses.empty()) addresses.push_back("0.0.0.0");
  uint16_t port = LocalPort;
  for (const std::string& address : addresses) {
    const TcpListener listener = ListenTcp(address, port);
    if (listener.fd < 0) {
      // A failure at any address also closes the addresses already opened, so Start ends with all
      // listeners open or with none.
      CloseListeners();
      throw ESockException(ListenStepText(listener.failed) + SockErrorText(listener.error));
    }
    const int fd = listener.fd;
    if (listeners_.empty()) {
      // Port 0: every further address listens on the port the system chose for the first.
      const uint16_t bound = LocalPortOf(fd);
      // If the system reports 0, the configured port is kept.
      port = bound != 0 ? bound : LocalPort;
      boundPort_ = port;
    }
    listeners_.push_back(fd);
  }
  for (const int fd : listeners_) {
    // Listeners are registered only after every address opened, so a failed Start leaves nothing
    // registered in the reactor.
    reactor_.Add(fd, true, false, [this, fd](short) { OnListenerEvent(fd); });
  }
  // The check keeps a single sweep timer; Stop clears sweep_ so that a restart creates a new one.
  if (sweep_ == 0) sweep_ = reactor_.AddTimer(kSweepMs, kSweepMs, [this] { Sweep(); });
}

void TSockServer::CloseListeners() {
  for (const int fd : listeners_) {
    reactor_.Remove(fd);
    CloseSocket(fd);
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
  // The events are flushed under eventsLock_ only after lock_ is released, so this path never
  // holds both locks.
  events_.Flush(TickMs(), true);
}

void TSockServer::OnListenerEvent(int listener) {
  // One connection per round: work posted meanwhile (a dropped client's close) runs before the
  // next accept, so a freed ID is handed out again at once. The listener stays readable while
  // more connections wait.
  {
    std::lock_guard guard(lock_);
    // Ignores a readiness event for a listener that Stop has already closed.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
  }
  const int client = AcceptTcp(listener);
  if (client >= 0) {
    AcceptOne(client);
    return;
  }
  const int err = errno;
  // Transient results: nothing waits, a signal interrupted the call, or the peer aborted before
  // accept; the next readable event tries again.
  if (WouldBlock(err) || err == EINTR || err == ECONNABORTED) return;
  RaiseError(err, "Accepting invalid socket");
  // Out of descriptors or memory: the connection stays queued and the listener stays readable,
  // so pause accepting for a moment instead of spinning.
  std::lock_guard guard(lock_);
  if (!listeners_.empty() && acceptRetry_ == 0) {
    // Watching neither reading nor writing silences the listeners until the one-shot timer runs
    // ResumeAccepting.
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
  // A failed option does not refuse the connection. A NoDelay failure skips KeepAlive, and the
  // error is raised only once the client holds a slot.
  int optErr = SetNoDelay(fd);
  const char* optText = ListenStepText(ListenStep::NoDelay);
  if (optErr == 0) {
    optErr = SetKeepAlive(fd);
    optText = ListenStepText(ListenStep::KeepAlive);
  }
  const std::string address = PeerAddressText(fd);
  uint16_t id = 0;
  uint64_t serial = 0;
  std::string refusal;
  {
    std::lock_guard guard(lock_);
    // operator[] creates a zero count for a new address; below, it is erased again if no slot
    // results.
    int& open = perAddress_[address];
    // E.g. with a limit of 100 and 100 connections open from one address, the 101st is refused.
    if (MaxClientsPerAddress > 0 && open >= MaxClientsPerAddress) {
      refusal = "Connection from " + address + " refused: " + std::to_string(MaxClientsPerAddress) +
                " connections from that address are open";
    } else {
      // The lowest free ID wins, so IDs freed by closes are handed out first.
      for (int i = 1; i <= kMaxClients && id == 0; ++i) {
        if (clients_[i].fd < 0) id = static_cast<uint16_t>(i);
      }
    }
    // Removes the entry that operator[] just created when this connection got no slot, so refused
    // addresses leave no zero counts.
    if (open == 0 && id == 0) perAddress_.erase(address);
    if (id == 0) {
      // Every ID is taken, or the address has its share: the connection is closed at once and
      // never gets a slot.
      CloseSocket(fd);
    } else {
      ++open;
      Client& c = clients_[id];
      c.fd = fd;
      // Serials grow across slots and restarts, so a callback bound to an earlier connection with
      // this ID fails the Live check.
      c.serial = serial = nextSerial_++;
      c.closing = false;
      c.paused = false;
      c.address = address;
      c.lastByteMs = TickMs();
      c.framer = MessageFramer{};
      c.outbox.clear();
      c.outboxPos = 0;
      // The callback carries the serial, so events meant for an old connection never act on a new
      // one in the same slot.
      reactor_.Add(fd, true, false, [this, id, serial](short events) { OnClientEvent(id, serial, events); });
    }
  }
  // The log note and the callbacks run after lock_ is released, so handlers may call back into the
  // server.
  if (!refusal.empty()) NoteEvent(refusal);
  if (id == 0) return;
  if (optErr != 0) RaiseError(optErr, optText + SockErrorText(optErr));
  // OnConnect may drop the client or send to it; the Live check below keeps ReadyToSend from going
  // to a client that was just dropped.
  RaiseConnect(id);
  // A new connection can be written to at once.
  if (Live(id, serial)) RaiseReadyToSend(id);
}

bool TSockServer::Live(uint16_t id, uint64_t serial) {
  std::lock_guard guard(lock_);
  const Client& c = clients_[id];
  // A connection marked closing counts as gone and gets no further events.
  return c.fd >= 0 && c.serial == serial && !c.closing;
}

void TSockServer::OnClientEvent(uint16_t id, uint64_t serial, short events) {
  if (!Live(id, serial)) return;  // its close is on the way
  bool paused;
  {
    std::lock_guard guard(lock_);
    paused = clients_[id].paused;
  }
  if (paused && (events & Reactor::kHangUp) != 0) {
    // The socket is not read while paused; a broken one would report this every round.
    CloseClient(id, serial, true);
    return;
  }
  // HangUp is treated like readable so that ReceiveSome reports the end of the stream by returning
  // 0.
  if (!paused && (events & (Reactor::kReadable | Reactor::kHangUp)) != 0 && !ReadClient(id, serial)) {
    return;
  }
  // Writing is attempted after reading unless the read closed the client.
  if ((events & Reactor::kWritable) != 0) FlushOutbox(id, serial);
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
    // Next yields nothing once no complete message remains; the partial rest stays in the framer
    // for later reads.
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
      // A pause set by a handler stops receiving at once but leaves the connection alive.
      if (c.paused) return true;
      fd = c.fd;
    }
    const long n = ReceiveSome(fd, buffer, sizeof buffer);
    if (n > 0) {
      total += static_cast<std::size_t>(n);
      c.lastByteMs = TickMs();
      // Messages are delivered after each chunk, so a handler that pauses or drops the client
      // stops further receives in this loop.
      c.framer.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      DeliverBuffered(id, serial);
      continue;
    }
    if (n == 0) {  // the peer closed; a message still incomplete is lost
      CloseClient(id, serial, true);
      return false;
    }
    const int err = errno;
    // An interrupted receive is retried.
    if (err == EINTR) continue;
    if (WouldBlock(err)) return true;
    // A reset is noted once per address and then reported and closed like any other receive error.
    if (PeerGone(err)) {
      NoteEvent("Client from " + PeerAddress(id) + " reset its connection");
    }
    RaiseError(err, "");
    CloseClient(id, serial, true);
    return false;
  }
  // The per-event budget is used up and the connection is still live; the remaining bytes are read
  // on a later event.
  return true;
}

void TSockServer::FlushOutbox(uint16_t id, uint64_t serial) {
  int err = 0;
  bool drained = false;
  {
    std::lock_guard guard(lock_);
    Client& c = clients_[id];
    if (c.fd < 0 || c.serial != serial || c.closing) return;
    // Sending under lock_ keeps a concurrent SendData from interleaving bytes with the outbox.
    while (c.outboxPos < c.outbox.size()) {
      const long n = SendSome(c.fd, c.outbox.data() + c.outboxPos, c.outbox.size() - c.outboxPos, true);
      if (n >= 0) {
        c.outboxPos += static_cast<std::size_t>(n);
        continue;
      }
      if (errno == EINTR) continue;
      // A would-block leaves err at 0 with bytes still queued, so the socket stays watched for
      // writing.
      if (!WouldBlock(errno)) err = errno;
      break;
    }
    // Only a fully drained outbox drops the write watch and asks the owner for more through
    // ReadyToSend.
    if (err == 0 && c.outboxPos == c.outbox.size()) {
      c.outbox.clear();
      c.outboxPos = 0;
      UpdateWatch(c);
      drained = true;
    }
  }
  if (err != 0) {
    RaiseError(err, "");
    // The error is raised and the client closed only after unlocking, because handlers may call
    // into the server.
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
    // closing is set before OnDisconnect runs, so a SendData from the handler throws instead of
    // queueing to a dying socket.
    c.closing = true;  // no sends while the handler runs
  }
  if (notify) RaiseDisconnect(id);
  std::lock_guard guard(lock_);
  if (c.fd < 0 || c.serial != serial) return;  // the handler stopped the server
  CloseSlot(c);
}

void TSockServer::CloseSlot(Client& c) {
  reactor_.Remove(c.fd);
  CloseSocket(c.fd);
  c.fd = -1;
  c.closing = false;
  c.paused = false;
  // Each freed slot lowers its address's count, and the entry goes at zero; e.g. 2 open becomes 1,
  // then the entry is erased.
  if (auto it = perAddress_.find(c.address); it != perAddress_.end() && --it->second <= 0) {
    perAddress_.erase(it);
  }
  c.address.clear();
  // A fresh framer discards any partial frame, so the next connection in this slot starts with no
  // bytes.
  c.framer = MessageFramer{};
  c.outbox.clear();
  c.outboxPos = 0;
}

void TSockServer::ScheduleClose(uint16_t id, bool notify) {
  Client& c = clients_[id];
  // Callers hold lock_; a second call for the same connection returns here because closing is
  // already set.
  if (c.fd < 0 || c.closing) return;
  c.closing = true;
  // The peer learns at once; the descriptor itself is closed only in the loop's thread, so
  // its number cannot be reused under a running read.
  ShutdownSocket(c.fd);
  const uint64_t serial = c.serial;
  // The weak pointer lets the posted work see the destructor's alive_.reset() and skip the close.
  const std::weak_ptr<int> alive = alive_;
  reactor_.Post([this, alive, id, serial, notify] {
    if (!alive.expired()) CloseClient(id, serial, notify);
  });
}

void TSockServer::SendData(uint16_t id, const std::string& message) {
  // IDs outside 1..kMaxClients throw instead of indexing clients_ out of range.
  if (id == 0 || id > kMaxClients) {
    throw ESockException("TSockServer - SendData: Error client ID: " + std::to_string(id));
  }
  const std::string frame = FrameMessage(message);
  std::lock_guard guard(lock_);
  Client& c = clients_[id];
  if (c.fd < 0 || c.closing) {
    throw ESockException("TSockServer - SendData: Socket is NOT assigned ! Client ID: " + std::to_string(id));
  }
  std::size_t sent = 0;
  // Writing directly only when the outbox is empty keeps frames in order, because new bytes never
  // overtake queued ones.
  if (c.outboxPos == c.outbox.size()) {  // nothing queued: straight to the socket, in order
    for (;;) {
      const long n = SendSome(c.fd, frame.data(), frame.size(), true);
      if (n >= 0) {
        sent = static_cast<std::size_t>(n);
        break;
      }
      const int err = errno;
      if (err == EINTR) continue;
      // A would-block leaves sent at 0, and the whole frame goes to the outbox.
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
  // The limit counts unsent bytes; e.g. 60000 waiting plus 6000 still unsent of this frame is over
  // 65536 and drops the client.
  if (waiting + frame.size() - sent > kOutboxLimit) {
    WriteLog("Client " + std::to_string(id) + " does not read: outbox over " + std::to_string(kOutboxLimit) +
             " bytes, disconnected");
    ScheduleClose(id, true);
    // The throw tells the caller that this frame was not delivered; the close itself follows in
    // the loop.
    throw ESockException("TSockServer - Not all bytes sended");
  }
  // The already-sent prefix is cut once it is at least half the buffer; e.g. position 30000 of
  // 50000 triggers it, 20000 of 50000 does not.
  if (c.outboxPos > 0 && c.outboxPos >= c.outbox.size() / 2) {
    c.outbox.erase(0, c.outboxPos);
    c.outboxPos = 0;
  }
  c.outbox.append(frame, sent, std::string::npos);
  // Write watching is switched on only when the outbox goes from empty to non-empty.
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
  // Closes without OnDisconnect, unlike Disconnect, which asks for it.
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
    // Stops read watching; write watching stays on while bytes are queued.
    UpdateWatch(c);
  }
  return c.serial;
}

void TSockServer::ResumeClient(uint16_t id, uint64_t connection) {
  if (id == 0 || id > kMaxClients) return;
  {
    std::lock_guard guard(lock_);
    Client& c = clients_[id];
    // A serial mismatch means the paused connection closed and the slot was reused, so this resume
    // does nothing.
    if (c.fd < 0 || c.serial != connection || !c.paused) return;
    c.paused = false;
    if (!c.closing) UpdateWatch(c);
  }
  // The wait was the server's, not the client's: the half-frame clock starts again.
  clients_[id].lastByteMs = TickMs();
  // Messages that waited are delivered now, in order, before the socket is read again.
  DeliverBuffered(id, connection);
}

void TSockServer::UpdateWatch(const Client& c) {
  // Read interest follows !paused, and write interest follows a non-empty outbox.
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
    // E.g. with the default 30000 ms, a client that left 3 bytes of a frame and sent nothing for
    // 30 s is closed.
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
  // Handler exceptions are logged and swallowed, so they never unwind into the reactor loop; each
  // Raise* method works the same way.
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
