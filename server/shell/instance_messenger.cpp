#include "server/shell/instance_messenger.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/ticks.h"

namespace till {
namespace {

sockaddr_un Address(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string p = path.string();
  if (p.size() >= sizeof addr.sun_path) {
    throw std::runtime_error("Socket path too long: " + p);
  }
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  return addr;
}

// Reads exactly n bytes before the deadline; false on end, error or time-out.
bool ReadFull(int fd, char* buf, std::size_t n, int64_t deadline) {
  std::size_t got = 0;
  while (got < n) {
    const int64_t left = deadline - TickMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t r = read(fd, buf + got, n - got);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// Writes all bytes before the deadline; false on error or time-out.
bool WriteFull(int fd, const std::string& bytes, int64_t deadline) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const int64_t left = deadline - TickMs();
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    const ssize_t w = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

TSelfMessenger::~TSelfMessenger() { Close(); }

void TSelfMessenger::Listen(const std::filesystem::path& socketPath) {
  Close();
  const sockaddr_un addr = Address(socketPath);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("Socket error: ") + std::strerror(errno));
  unlink(socketPath.c_str());
  const mode_t old = umask(0177);  // the socket is created 0600
  const int rc = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (rc != 0 || listen(fd, 4) != 0) {
    const int err = errno;
    close(fd);
    throw std::runtime_error("Cannot listen on " + socketPath.string() + ": " + std::strerror(err));
  }
  fd_ = fd;
  path_ = socketPath;
}

void TSelfMessenger::Close() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(path_.c_str());
  fd_ = -1;
}

void TSelfMessenger::ServeOne(const Handler& handler) {
  const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // A request: message number, text length, text (at most 255 bytes).
  const int64_t deadline = TickMs() + 1000;
  char head[2];
  std::string text;
  if (ReadFull(client, head, 2, deadline)) {
    text.resize(static_cast<uint8_t>(head[1]));
    if (ReadFull(client, text.data(), text.size(), deadline)) {
      std::string answer = handler(static_cast<uint8_t>(head[0]), text);
      if (answer.size() > 65535) answer.resize(65535);
      std::string reply;
      reply += static_cast<char>(answer.size() & 0xFF);
      reply += static_cast<char>(answer.size() >> 8);
      reply += answer;
      WriteFull(client, reply, deadline);
    }
  }
  close(client);
}

std::optional<std::string> TSelfMessenger::Post(const std::filesystem::path& socketPath, int msgId,
                                            const std::string& text, int timeoutMs) {
  const sockaddr_un addr = Address(socketPath);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> answer;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string body = text.substr(0, 255);
    std::string request;
    request += static_cast<char>(msgId);
    request += static_cast<char>(body.size());
    request += body;
    const int64_t deadline = TickMs() + timeoutMs;
    char length[2];
    if (WriteFull(fd, request, deadline) && ReadFull(fd, length, 2, deadline)) {
      std::string reply(static_cast<uint8_t>(length[0]) | (static_cast<uint8_t>(length[1]) << 8), '\0');
      if (ReadFull(fd, reply.data(), reply.size(), deadline)) answer = std::move(reply);
    }
  }
  close(fd);
  return answer;
}

}  // namespace till
