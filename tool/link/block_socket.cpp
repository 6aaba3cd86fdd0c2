#include "tool/link/block_socket.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/short_string.h"
#include "common/socket_posix.h"

namespace till::prog {
namespace {

std::string FormatError(int32_t code, const std::string& text) {
  char head[40];
  std::snprintf(head, sizeof head, "Error code: %d\r\n", static_cast<int>(code));
  return head + text;
}

std::string SystemText(int error) { return std::generic_category().message(error); }

[[noreturn]] void ThrowSystem(const char* text, int error) {
  throw EBlockSockException(error, text + SystemText(error));
}

[[noreturn]] void ThrowGracefulClose() {
  throw EBlockSockException(kSockGracefulClose, "Socket - Graceful close!");
}

}  // namespace

EBlockSockException::EBlockSockException(int32_t code, const std::string& text)
    : std::runtime_error(FormatError(code, text)), ErrorCode_(code) {}

std::size_t TBaseBlockSocket::Receive(int socket, std::string& buffer) {
  unsigned char length = 0;
  const long first = ReceiveSome(socket, reinterpret_cast<char*>(&length), 1);
  if (first < 0) ThrowSystem("Socket receive error !\r\n", errno);
  if (first == 0) ThrowGracefulClose();

  buffer.assign(length, '\0');
  std::size_t have = 0;
  while (have < length) {
    // Never ask for more than this message, so the next one stays in the socket.
    const long got = ReceiveSome(socket, buffer.data() + have, length - have);
    if (got < 0) ThrowSystem("Socket - receive error !\r\n", errno);
    if (got == 0) ThrowGracefulClose();
    have += static_cast<std::size_t>(got);
  }
  return length;
}

void TBaseBlockSocket::Send(int socket, std::string_view message) {
  const std::string body = ShortString(message);
  std::string frame(1, static_cast<char>(body.size()));
  frame += body;
  std::size_t sent = 0;
  while (sent < frame.size()) {
    // A broken connection is an error to report, not a reason to die.
    const long n = SendSome(socket, frame.data() + sent, frame.size() - sent, false);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystem("Socket - send error !\r\n", errno);
    if (n == 0) ThrowGracefulClose();
    sent += static_cast<std::size_t>(n);
  }
}

TBlockSockClient::~TBlockSockClient() {
  if (Connected_) CloseSocket();
}

void TBlockSockClient::Connect(const std::string& host, uint16_t port) {
  if (Connected_) {
    throw EBlockSockException(kSockAlreadyConnected, "TBlockSockClient already connected !");
  }
  const int s = OpenTcpClientSocket();
  if (s < 0) ThrowSystem("Socket error !\r\n", errno);
  {
    std::lock_guard guard(Lock_);
    Socket_ = s;
  }
  try {
    if (const int err = SetNoDelay(s)) ThrowSystem("SetSockOpt TCP_NODELAY error !\r\n", err);
    if (const int err = SetKeepAlive(s)) ThrowSystem("SetSockOpt KEEPALIVE error: \r\n", err);
    // Dotted addresses only: a name lookup could block for long and is not wanted here.
    const int rc = ConnectIpv4(s, host, port);
    if (rc == kNotAnIpv4Address) {
      throw EBlockSockException(kSockInvalidAddress, "Invalid IP address ! Text: " + host);
    }
    if (rc != 0) ThrowSystem("Socket connect error !\r\n", rc);
  } catch (const EBlockSockException&) {
    CloseSocket();
    throw;
  }
  {
    // A shutdown asked for while connect() ran could not reach an unconnected socket.
    std::lock_guard guard(Lock_);
    if (ShutdownRequested_) ShutdownSocket(s);
  }
  Host_ = host;
  Port_ = port;
  Connected_ = true;
}

void TBlockSockClient::Disconnect() {
  CloseSocket();
  Host_.clear();
  Port_ = 0;
  Connected_ = false;
}

std::size_t TBlockSockClient::Receive(std::string& buffer) {
  return TBaseBlockSocket::Receive(Socket_, buffer);
}

void TBlockSockClient::Send(std::string_view message) { TBaseBlockSocket::Send(Socket_, message); }

void TBlockSockClient::Shutdown() {
  std::lock_guard guard(Lock_);
  ShutdownRequested_ = true;
  // Only shutdown here: closing a descriptor that the owner blocks on would race with its reuse.
  if (Socket_ >= 0) ShutdownSocket(Socket_);
}

void TBlockSockClient::CloseSocket() {
  std::lock_guard guard(Lock_);
  if (Socket_ >= 0) ::till::CloseSocket(Socket_);
  Socket_ = -1;
  ShutdownRequested_ = false;
}

}  // namespace till::prog
