#pragma once
// A real FTP server on loopback for one test: pyftpdlib serving a temporary folder, with a
// user and password, started on a free port and ended by its pid.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ticks.h"

namespace till::test {

class FtpServer {
 public:
  static constexpr const char* kUser = "tillprog";
  static constexpr const char* kPassword = "s3cret-Pw";

  explicit FtpServer(const std::filesystem::path& root) {
    std::filesystem::create_directories(root);
    port_ = FreePort();
    const std::string port = std::to_string(port_);
    const std::string dir = root.string();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
      execl("/usr/bin/python3", "python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", port.c_str(), "-d",
            dir.c_str(), "-w", "-u", kUser, "-P", kPassword, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!WaitAccepting(20000)) {
      Stop();
      throw std::runtime_error("the FTP server did not start on port " + port);
    }
  }
  ~FtpServer() { Stop(); }
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  uint16_t Port() const { return port_; }

 private:
  static uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      close(s);
      throw std::runtime_error("no free port");
    }
    close(s);
    return ntohs(a.sin_port);
  }

  // Polls with a connect until the server answers, the process ends or the deadline passes.
  bool WaitAccepting(int timeoutMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    while (TickMs() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(port_);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      const bool up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(s);
      if (up) return true;
      // A refused connect returns at once; give the interpreter time to start between tries.
      pollfd none{-1, 0, 0};
      poll(&none, 0, 20);
    }
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const int64_t deadline = TickMs() + 5000;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (TickMs() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      pollfd none{-1, 0, 0};
      poll(&none, 0, 10);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

}  // namespace till::test
