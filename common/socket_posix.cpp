/*
 * Wraps every socket system call behind plain descriptors. ListenTcp opens a configured listener
 * from a numeric address, and AcceptTcp and PeerAddressText serve its connections. ConnectIpv4 and
 * ConnectTcp open client sockets, and WaitSocket, ReceiveSome and SendSome carry the traffic. The
 * option setters return an errno value rather than -1, so a caller can report the exact cause.
 * ShutdownSocket ends a connection without releasing the descriptor; CloseSocket releases it.
 */
#include "common/socket_posix.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace till {
namespace {

// Turns a boolean option on and returns 0 or errno, so callers can write if (const int err = ...).
int SetOption(int fd, int level, int option) {
  const int on = 1;
  return ::setsockopt(fd, level, option, &on, sizeof on) == 0 ? 0 : errno;
}

// The numeric address with the port; false when the text is no IPv4 or IPv6 address.
bool ParseAddress(const std::string& text, uint16_t port, sockaddr_storage& out, socklen_t& len) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST forbids any name lookup, so only address text parses and a host name fails
  // here.
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
  addrinfo* found = nullptr;
  if (::getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  std::memcpy(&out, found->ai_addr, found->ai_addrlen);
  len = found->ai_addrlen;
  ::freeaddrinfo(found);
  // getaddrinfo gets no service, so the port is written afterwards into the field of the address's
  // own family.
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
    // An IPv4 peer seen through an IPv6 socket arrives as ::ffff:a.b.c.d; its last four bytes are
    // printed as plain IPv4.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      ::inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    }
  }
  // text stays empty for any other family or when inet_ntop fails.
  return text[0] ? text : "unknown address";
}

}  // namespace

int SetNoDelay(int fd) { return SetOption(fd, IPPROTO_TCP, TCP_NODELAY); }

int SetKeepAlive(int fd) { return SetOption(fd, SOL_SOCKET, SO_KEEPALIVE); }

TcpListener ListenTcp(const std::string& address, uint16_t port) {
  sockaddr_storage addr{};
  socklen_t addrLen = 0;
  const bool parsed = ParseAddress(address, port, addr, addrLen);
  TcpListener result;
  // An address that does not parse still gets an IPv4 socket, so the option steps run and Bind
  // then reports EINVAL.
  const int fd = ::socket(parsed ? addr.ss_family : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  // After the socket exists, each failure returns through this, which closes the socket and
  // records the step and errno.
  auto fail = [&](ListenStep step, int err) {
    ::close(fd);
    result.failed = step;
    result.error = err;
    return result;
  };
  if (const int err = SetNoDelay(fd)) return fail(ListenStep::NoDelay, err);
  if (const int err = SetKeepAlive(fd)) return fail(ListenStep::KeepAlive, err);
  if (const int err = SetOption(fd, SOL_SOCKET, SO_REUSEADDR)) return fail(ListenStep::ReuseAddress, err);
  if (!parsed) return fail(ListenStep::Bind, EINVAL);
  // IPv6-only lets an IPv6 listener share its port with an IPv4 one.
  if (addr.ss_family == AF_INET6) {
    if (const int err = SetOption(fd, IPPROTO_IPV6, IPV6_V6ONLY)) return fail(ListenStep::Bind, err);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), addrLen) != 0)
    return fail(ListenStep::Bind, errno);
  // A burst of connections waits in the queue instead of costing each a SYN retry.
  if (::listen(fd, SOMAXCONN) != 0) return fail(ListenStep::Listen, errno);
  result.fd = fd;
  return result;
}

uint16_t LocalPortOf(int fd) {
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0) return 0;
  return ntohs(bound.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(bound).sin_port
                                          : reinterpret_cast<const sockaddr_in6&>(bound).sin6_port);
}

int AcceptTcp(int listener) { return ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC); }

std::string PeerAddressText(int fd) {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 ? AddressText(peer)
                                                                          : "unknown address";
}

int OpenTcpClientSocket() { return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

int ConnectIpv4(int fd, const std::string& dottedAddress, uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // inet_pton returns 1 only for a valid dotted address. kNotAnIpv4Address is -1, so it cannot
  // clash with an errno value, which is always positive.
  if (::inet_pton(AF_INET, dottedAddress.c_str(), &addr.sin_addr) != 1) return kNotAnIpv4Address;
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

int ConnectTcp(const std::string& host, uint16_t port, int timeoutMs, int stopFd, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) {
    error = gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  // Each resolved address is tried in turn until one connects; error keeps the reason of the last
  // failed attempt.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = std::strerror(errno);
      continue;
    }
    // The socket is non-blocking, so connect normally answers EINPROGRESS, and the outcome is
    // learned by polling for writability.
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      error = std::strerror(errno);
      ::close(fd);
      fd = -1;
      continue;
    }
    pollfd p[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
    const int n = ::poll(p, 2, timeoutMs);
    int soError = 0;
    socklen_t len = sizeof soError;
    // Success needs the socket ready, no stop request and SO_ERROR zero. A readable stopFd wins
    // even when the connection also completed.
    if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) && !(p[1].revents & POLLIN) &&
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0)
      break;
    // n == 0 is the timeout. Otherwise the reason is the stop, the socket's own error, or errno
    // when SO_ERROR is zero.
    error = n == 0                    ? "no answer in time"
            : (p[1].revents & POLLIN) ? "stopped"
                                      : std::strerror(soError ? soError : errno);
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd >= 0) {
    // The results of these option calls are ignored; the connected socket is returned either way.
    SetNoDelay(fd);
    SetKeepAlive(fd);
  }
  return fd;
}

SocketReady WaitSocket(int fd, bool wantWrite, int wakeFd, int timeoutMs) {
  // poll ignores a negative descriptor, which is what lets either side be -1 and go unwatched.
  pollfd p[2] = {{fd, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {wakeFd, POLLIN, 0}};
  SocketReady ready;
  if (::poll(p, 2, timeoutMs) < 0) {
    ready.error = errno;
    return ready;
  }
  // Hang-up and error count as readable, so the following read reports the close or the error.
  ready.readable = (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  ready.writable = (p[0].revents & POLLOUT) != 0;
  ready.woken = (p[1].revents & POLLIN) != 0;
  return ready;
}

long ReceiveSome(int fd, char* into, std::size_t size) {
  ssize_t got;
  do {
    got = ::recv(fd, into, size, 0);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

long SendSome(int fd, const char* data, std::size_t size, bool dontWait) {
  // MSG_NOSIGNAL turns a broken connection into EPIPE instead of a SIGPIPE.
  return static_cast<long>(::send(fd, data, size, MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0)));
}

void ShutdownSocket(int fd) { ::shutdown(fd, SHUT_RDWR); }

void CloseSocket(int fd) { ::close(fd); }

bool WouldBlock(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

bool PeerGone(int err) { return err == ECONNRESET || err == EPIPE; }

}  // namespace till
