/*
 * Sits in front of the request handler. Deliver passes every message straight on, except a
 * password-checking take from an address that TGuessLimit has limited. Such a take waits for its
 * slot on a one-shot reactor timer, or its connection is closed when refused. Check applies the
 * same admission to passwords from other sources. A one-second sweep flushes the event log, and
 * the destructor cancels every pending timer.
 */
#include "server/requests/password_gate.h"

#include "common/client_message.h"
#include "common/ticks.h"

namespace till::hub {
namespace {

constexpr int64_t kSweepMs = 1000;
constexpr int kSweepsPerPrune = 60;

}  // namespace

bool ChecksPassword(const std::string& message) {
  // A message shorter than the header is never taken for a password check.
  if (message.size() < kMessageHeaderSize) return false;
  const auto set = static_cast<uint8_t>(message[0]);
  const auto cmd = static_cast<uint8_t>(message[1]);
  return cmd == kCmdTake && ((set >= kFirstSet && set <= kLastSet) || set == kSetListener);
}

TPasswordGate::TPasswordGate(Reactor& reactor, TSockServer& sock, Handle handle)
    : reactor_(reactor), sock_(sock), handle_(std::move(handle)) {
  sweep_ = reactor_.AddTimer(kSweepMs, kSweepMs, [this] { Sweep(); });
}

TPasswordGate::~TPasswordGate() {
  reactor_.CancelTimer(sweep_);
  for (const auto& [id, timer] : waiting_) reactor_.CancelTimer(timer);
  for (const auto& [timer, unused] : checks_) reactor_.CancelTimer(timer);
  FlushLog();
}

void TPasswordGate::Deliver(uint16_t id, const std::string& message) {
  if (!ChecksPassword(message)) return handle_(id, message);
  const std::string address = sock_.PeerAddress(id);
  const int64_t wait = limit_.Admit(address, TickMs());
  if (wait == 0) return handle_(id, message);
  if (wait == TGuessLimit::kRefused) {
    events_.Note("Client from " + address + " closed: its password checks are booked a minute ahead",
                 TickMs());
    sock_.Disconnect(id);
    return;
  }
  // The connection's later messages wait behind this one, so its answers keep their order.
  const uint64_t connection = sock_.PauseClient(id);
  waiting_[id] = reactor_.AddTimer(wait, 0, [this, id, connection, message] {
    waiting_.erase(id);
    // A different connection number means the client left and its ID was reused, so the delayed
    // take is dropped.
    if (sock_.Connection(id) != connection) return;
    handle_(id, message);
    sock_.ResumeClient(id, connection);
  });
}

void TPasswordGate::WrongPassword(uint16_t id) { Failed(sock_.PeerAddress(id)); }

void TPasswordGate::Failed(const std::string& source) {
  const int64_t now = TickMs();
  limit_.Failed(source, now);
  events_.Note("Wrong password from " + source, now);
}

void TPasswordGate::Gone(uint16_t id) {
  const auto it = waiting_.find(id);
  if (it == waiting_.end()) return;
  reactor_.CancelTimer(it->second);
  waiting_.erase(it);
}

void TPasswordGate::Check(const std::string& source, std::function<void()> check,
                          std::function<void()> refused) {
  const int64_t wait = limit_.Admit(source, TickMs());
  if (wait == 0) return check();
  if (wait == TGuessLimit::kRefused) return refused();
  // The timer ID exists only after AddTimer returns, so the callback reads it through a shared
  // cell to erase its own entry. It fires only in a later round of this same thread, after checks_
  // holds that entry.
  auto timer = std::make_shared<Reactor::TimerId>(0);
  *timer = reactor_.AddTimer(wait, 0, [this, timer, check = std::move(check)] {
    checks_.erase(*timer);
    check();
  });
  checks_[*timer] = true;
}

void TPasswordGate::FlushLog() { events_.Flush(TickMs(), true); }

void TPasswordGate::Sweep() {
  const int64_t now = TickMs();
  events_.Flush(now);
  // With kSweepMs at 1000 and kSweepsPerPrune at 60, Prune runs once every 60 seconds.
  if (++sweeps_ % kSweepsPerPrune == 0) limit_.Prune(now);
}

}  // namespace till::hub
