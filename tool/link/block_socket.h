#pragma once
// Tillprog's blocking TCP client towards Tillhub: connect, write one framed message, read one
// framed message. No timeouts of its own: a read waits until the server sends or the
// connection breaks (or another thread shuts the connection down).
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace till::prog {

// Every failure of the block socket; the message is "Error code: %d\r\n%s".
class EBlockSockException : public std::runtime_error {
 public:
  EBlockSockException(int32_t code, const std::string& text);
  int32_t ErrorCode() const { return ErrorCode_; }

 private:
  int32_t ErrorCode_;
};

inline constexpr int32_t kSockGracefulClose = -2;
inline constexpr int32_t kSockAlreadyConnected = -3;
inline constexpr int32_t kSockInvalidAddress = -4;

// Framed send and receive on a given socket.
class TBaseBlockSocket {
 public:
  // POSIX sockets need no library start-up; the class keeps its place for the Windows seam.
  TBaseBlockSocket() = default;
  virtual ~TBaseBlockSocket() = default;
  TBaseBlockSocket(const TBaseBlockSocket&) = delete;
  TBaseBlockSocket& operator=(const TBaseBlockSocket&) = delete;

  // Reads one whole message (without its length byte) into buffer; returns its length.
  static std::size_t Receive(int socket, std::string& buffer);
  // Writes the length byte and the message (cut to 255 bytes) until all of it is out.
  static void Send(int socket, std::string_view message);
};

class TBlockSockClient : public TBaseBlockSocket {
 public:
  TBlockSockClient() = default;
  ~TBlockSockClient() override;

  void Connect(const std::string& host, uint16_t port);
  void Disconnect();
  std::size_t Receive(std::string& buffer);
  void Send(std::string_view message);

  // Any thread: breaks a blocked Receive or Send of the owner at once. The connection stays
  // unusable until Disconnect; a Connect in progress is shut as soon as it completes.
  void Shutdown();

  bool Connected() const { return Connected_; }
  const std::string& Host() const { return Host_; }
  uint16_t Port() const { return Port_; }

 private:
  void CloseSocket();

  std::mutex Lock_;  // guards Socket_ and ShutdownRequested_ against Shutdown from another thread
  int Socket_ = -1;
  bool ShutdownRequested_ = false;
  bool Connected_ = false;
  std::string Host_;
  uint16_t Port_ = 0;
};

}  // namespace till::prog
