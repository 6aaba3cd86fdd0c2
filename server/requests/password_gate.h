#pragma once
// Stands between the socket server and the request handling and slows password guessing down
// per client address (TGuessLimit): a take of a limited address waits for the address's next
// slot while the connection's later messages wait behind it, or the connection is closed when
// the address's checks are booked a minute ahead. Wrong passwords reach the log once per
// address and minute, with their count. Other addresses never wait. Reactor thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "server/requests/address_events.h"
#include "server/requests/guess_limit.h"
#include "server/requests/reactor.h"
#include "server/requests/sock_server.h"

namespace till::hub {

class TPasswordGate {
 public:
  using Handle = std::function<void(uint16_t id, const std::string& message)>;

  TPasswordGate(Reactor& reactor, TSockServer& sock, Handle handle);
  ~TPasswordGate();
  TPasswordGate(const TPasswordGate&) = delete;
  TPasswordGate& operator=(const TPasswordGate&) = delete;

  // The socket server's OnDataIn.
  void Deliver(uint16_t id, const std::string& message);
  // A take of the client was refused for its password.
  void WrongPassword(uint16_t id);
  // The socket server's OnDisconnect: a take still waiting for the client is dropped.
  void Gone(uint16_t id);

  // The same rule for a password given elsewhere (the administrator password over the control
  // socket), source naming where it came from: check runs now or at the source's next slot;
  // refused runs instead when its checks are booked a minute ahead.
  void Check(const std::string& source, std::function<void()> check, std::function<void()> refused);
  void Failed(const std::string& source);

  // Writes the counts not yet logged (at a stop).
  void FlushLog();

 private:
  void Sweep();

  Reactor& reactor_;
  TSockServer& sock_;
  Handle handle_;
  TGuessLimit limit_;
  TAddressEvents events_;
  std::unordered_map<uint16_t, Reactor::TimerId> waiting_;  // by client ID
  std::unordered_map<Reactor::TimerId, bool> checks_;       // waiting checks of other sources
  Reactor::TimerId sweep_ = 0;
  int sweeps_ = 0;
};

// Whether a message is a take that checks a password: command 1 on SETs 1 to 14 and 254.
bool ChecksPassword(const std::string& message);

}  // namespace till::hub
