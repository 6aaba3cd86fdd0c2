#pragma once
// The TCP server of Tillhub: listens on LocalPort, gives each client an ID from 1 to 500,
// cuts each connection's byte stream into length-prefixed messages and sends messages to a
// client by its ID. Its events run in the reactor's thread; SendData and DropClient may be
// called from any thread and never block.
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/client_message.h"
#include "server/requests/poll_control.h"
#include "server/requests/reactor.h"
#include "server/requests/sock_exception.h"

namespace till {

inline constexpr uint16_t kDefaultLocalPort = 4999;
inline constexpr int kMaxClients = 500;
inline constexpr std::size_t kOutboxLimit = 65536;  // a client behind by more is dropped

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

  uint16_t LocalPort = kDefaultLocalPort;
  std::string BindAddress;  // empty: every local address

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
    sockaddr_in peer{};
    socklen_t peerLen = 0;
    MessageFramer framer;    // reactor thread only
    std::string outbox;      // bytes that did not fit into the socket yet
    std::size_t outboxPos = 0;
  };

  void StartInLoop();
  void StopInLoop();
  void OnListenerEvent(short revents);
  void AcceptOne(int fd);
  void OnClientEvent(uint16_t id, uint64_t serial, short revents);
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

  mutable std::mutex lock_;  // guards the slots' fd, serial, closing and outbox, and listen_
  int listen_ = -1;
  uint16_t boundPort_ = 0;
  uint64_t nextSerial_ = 1;
  Reactor::TimerId acceptRetry_ = 0;
  std::array<Client, kMaxClients + 1> clients_{};  // slot 0 is never an ID
};

}  // namespace till
