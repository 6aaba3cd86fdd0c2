#pragma once
// The TCP server of Tillhub: listens on LocalPort, gives each client an ID from 1 to 500,
// cuts each connection's byte stream into length-prefixed messages and sends messages to a
// client by its ID. Its events run in the reactor's thread; SendData and DropClient may be
// called from any thread and never block.
//
// It defends itself per client address: at most MaxClientsPerAddress connections from one
// address, a connection that sent part of a frame and then nothing for HalfFrameTimeoutMs is
// closed, and refusals, such closes and resets reach the log once per address and minute.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/client_message.h"
#include "server/requests/address_events.h"
#include "server/requests/poll_control.h"
#include "server/requests/reactor.h"
#include "server/requests/sock_exception.h"

namespace till::hub {

inline constexpr uint16_t kDefaultLocalPort = 4999;
inline constexpr int kMaxClients = 500;
inline constexpr std::size_t kOutboxLimit = 65536;  // a client behind by more is dropped
inline constexpr int64_t kDefaultHalfFrameTimeoutMs = 30000;

// The addresses of a BindAddress value: a comma-separated list of IPv4 and IPv6 addresses
// (brackets around an IPv6 address are allowed); empty parts are skipped.
std::vector<std::string> SplitBindAddresses(const std::string& value);

class TSockServer : public IClientSender {
 public:
  using TNotifyWord = std::function<void(uint16_t id)>;
  using TNotifyString = std::function<void(uint16_t id, const std::string& data)>;
  using TNotifyIntStr = std::function<void(int err, const std::string& txt)>;

  explicit TSockServer(Reactor& reactor);
  ~TSockServer() override;
  TSockServer(const TSockServer&) = delete;
  TSockServer& operator=(const TSockServer&) = delete;

  // Start and Stop run in the reactor's thread (they wait for it when called from another).
  void Start();  // throws ESockException; does nothing when active
  void Stop();   // closes the listener and every client, raises no OnDisconnect
  bool Active() const;
  // The port actually listened on (LocalPort, or the one the system chose for port 0).
  uint16_t BoundPort() const;

  void SendData(uint16_t id, const std::string& message) override;
  // Bytes waiting in the client's outbox for the socket to take them (0 for a free slot).
  std::size_t OutboxSize(uint16_t id) const;
  void DropClient(uint16_t id) override;
  // Closes the connection as if the client had gone: OnDisconnect follows in the loop.
  void Disconnect(uint16_t id);

  // The client's address as text ("127.0.0.1", "::1"; an IPv4 client of an IPv6 listener in
  // its IPv4 form); empty for a free slot.
  std::string PeerAddress(uint16_t id) const;
  // Tells one connection in a slot from the next: 0 for a free slot.
  uint64_t Connection(uint16_t id) const;
  // Reactor thread: no further messages of the client are delivered, and its socket is not
  // read, until ResumeClient; messages already received wait in order. Returns Connection(id).
  uint64_t PauseClient(uint16_t id);
  // Reactor thread: delivers what waited, then reads the socket again. Nothing happens when
  // the connection is no longer the one paused.
  void ResumeClient(uint16_t id, uint64_t connection);

  uint16_t LocalPort = kDefaultLocalPort;
  std::string BindAddress;       // empty: every local IPv4 address; else SplitBindAddresses
  int MaxClientsPerAddress = 0;  // 0: no limit (the hub sets its INI value, 100 by default)
  int64_t HalfFrameTimeoutMs = kDefaultHalfFrameTimeoutMs;

  // Set the events before Start: the reactor's thread reads them without a lock.
  TNotifyWord OnConnect;
  TNotifyString OnDataIn;
  TNotifyWord OnDisconnect;
  TNotifyIntStr OnError;
  TNotifyWord OnReadyToSend;

 private:
  struct Client {
    int fd = -1;             // -1: slot free
    uint64_t serial = 0;     // tells one connection in this slot from the next
    bool closing = false;    // going away: sends refused, nothing more delivered
    bool paused = false;     // messages held back, socket not read
    std::string address;     // the peer's address as text
    int64_t lastByteMs = 0;  // reactor thread only: when the last bytes came
    MessageFramer framer;    // reactor thread only
    std::string outbox;      // bytes that did not fit into the socket yet
    std::size_t outboxPos = 0;
  };

  void StartInLoop();
  void StopInLoop();
  void CloseListeners();  // mutex held
  void OnListenerEvent(int listener);
  void AcceptOne(int fd);
  // Delivers the messages waiting in the framer while the connection lives and is not paused.
  void DeliverBuffered(uint16_t id, uint64_t serial);
  void Sweep();                       // every second: half-frame time-outs, the address events' counts
  void UpdateWatch(const Client& c);  // mutex held: read unless paused, write while queued
  void NoteEvent(const std::string& event);
  void OnClientEvent(uint16_t id, uint64_t serial, short events);
  // Reads what is there; false when the connection ended or went away meanwhile.
  bool ReadClient(uint16_t id, uint64_t serial);
  void FlushOutbox(uint16_t id, uint64_t serial);
  // OnDisconnect (when asked), then close and free the slot.
  void CloseClient(uint16_t id, uint64_t serial, bool notify);
  void CloseSlot(Client& c);  // mutex held: close the socket, mark the slot free
  // From any thread, mutex held: refuse further sends and let the loop close the connection.
  void ScheduleClose(uint16_t id, bool notify);
  bool Live(uint16_t id, uint64_t serial);
  void ResumeAccepting();

  void RaiseConnect(uint16_t id);
  void RaiseDataIn(uint16_t id, const std::string& data);
  void RaiseDisconnect(uint16_t id);
  void RaiseError(int err, const std::string& txt);
  void RaiseReadyToSend(uint16_t id);

  Reactor& reactor_;
  // Lets posted work see that the server is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  // Guards the slots' fd, serial, closing, paused, address and outbox, the listeners and the
  // per-address counts.
  mutable std::mutex lock_;
  std::vector<int> listeners_;
  uint16_t boundPort_ = 0;
  uint64_t nextSerial_ = 1;
  Reactor::TimerId acceptRetry_ = 0;
  Reactor::TimerId sweep_ = 0;
  std::array<Client, kMaxClients + 1> clients_{};    // slot 0 is never an ID
  std::unordered_map<std::string, int> perAddress_;  // open connections by address

  std::mutex eventsLock_;  // sends fail in any thread
  TAddressEvents events_;
};

}  // namespace till::hub
