#pragma once
// The sockets seam: every TCP socket call of the server and of its clients, over plain
// descriptors, address texts and errno values, so that no other header needs the platform's
// socket headers. A call that fails returns -1 and leaves errno set, as the system call does.
#include <cstddef>
#include <cstdint>
#include <string>

namespace till {

// 0, or the errno of the option that could not be set.
int SetNoDelay(int fd);
int SetKeepAlive(int fd);

// The steps of opening a listener, in their order; the caller names the failed one.
enum class ListenStep { Socket, NoDelay, KeepAlive, ReuseAddress, Bind, Listen };

// A TCP listener, non-blocking and close-on-exec, on a numeric IPv4 or IPv6 address and port
// (0: the system chooses). No delay and keep-alive are set on it, a restart does not wait for
// the old connections' TIME_WAIT, and an IPv6 address listens on IPv6 only, so that
// "0.0.0.0, ::" can name both. Text that is no numeric address fails at Bind with EINVAL.
// Connections that come in a burst wait in the longest queue the system allows.
struct TcpListener {
  int fd = -1;  // the listener, or -1
  ListenStep failed = ListenStep::Socket;
  int error = 0;  // the errno of the failed step
};
TcpListener ListenTcp(const std::string& address, uint16_t port);
uint16_t LocalPortOf(int fd);  // the port a socket is bound to; 0 when unknown
// One waiting connection, non-blocking and close-on-exec; -1 with errno when none.
int AcceptTcp(int listener);
// The peer's address as text ("127.0.0.1", "::1"; an IPv4 client of an IPv6 listener shows as
// IPv4); "unknown address" when it cannot be read.
std::string PeerAddressText(int fd);

// A blocking IPv4 TCP socket for a client, close-on-exec; -1 with errno.
int OpenTcpClientSocket();
// Connects to a dotted IPv4 address (no name lookup: it could block for long), retrying when a
// signal interrupts. 0, the errno of the failure, or kNotAnIpv4Address.
inline constexpr int kNotAnIpv4Address = -1;
int ConnectIpv4(int fd, const std::string& dottedAddress, uint16_t port);

// Connects to host (a name or an address) within timeoutMs unless stopFd becomes readable
// first; the socket (non-blocking, close-on-exec, no delay, keep-alive), or -1 with the reason
// in `error`.
int ConnectTcp(const std::string& host, uint16_t port, int timeoutMs, int stopFd, std::string& error);

// What WaitSocket saw.
struct SocketReady {
  bool readable = false;  // data, or the peer closed or failed: a read tells which
  bool writable = false;
  bool woken = false;  // wakeFd became readable
  int error = 0;       // the wait's own errno (EINTR: a signal came, nothing was seen)
};
// Waits until fd is readable (or writable, with wantWrite) or wakeFd is readable, at most
// timeoutMs (-1: no limit). Either descriptor may be -1, and is then not watched.
SocketReady WaitSocket(int fd, bool wantWrite, int wakeFd, int timeoutMs);

// recv() of what is there, at most size bytes; 0 when the peer closed; -1 with errno.
long ReceiveSome(int fd, char* into, std::size_t size);
// send() that never raises SIGPIPE on a broken connection; dontWait: never blocks either.
long SendSome(int fd, const char* data, std::size_t size, bool dontWait);
// Both directions end at once (a thread blocked in a read returns); the descriptor stays open.
void ShutdownSocket(int fd);
void CloseSocket(int fd);

bool WouldBlock(int err);  // EAGAIN / EWOULDBLOCK
bool PeerGone(int err);    // the peer reset the connection

}  // namespace till
