#pragma once
// A program of the project run as a child process for a test: its stdout is read line by line
// with deadlines; it is ended by its pid (SIGTERM, then SIGKILL) when the test is done.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ticks.h"

namespace till::test {

// The folder of the built programs (set by CTest), else the usual build folder.
inline std::string BinDir() {
  const char* dir = std::getenv("TILL_BIN_DIR");
  return dir ? dir : "build/bin";
}

class ChildProcess {
 public:
  // extraEnv: "NAME=value" entries added to (or replacing) the test's environment.
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& extraEnv = {})
      : ChildProcess(program, args, std::nullopt, extraEnv) {}
  // input, when given, is the child's whole standard input (small: it must fit the pipe).
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::optional<std::string>& input, const std::vector<std::string>& extraEnv = {}) {
    // Formed before the fork: the child of a threaded process may only exec.
    std::vector<std::string> envStrings = extraEnv;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (const std::string& x : extraEnv) replaced = replaced || x.rfind(name + "=", 0) == 0;
      if (!replaced) envStrings.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    // A program of the project by its name; any other by its absolute path.
    std::string path = program.front() == '/' ? program : BinDir() + "/" + program;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.push_back(path.data());
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int in[2] = {-1, -1};
    if (input && pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      if (input) dup2(in[0], STDIN_FILENO);
      execve(path.c_str(), argv.data(), envp.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    if (input) {
      close(in[0]);
      [[maybe_unused]] const ssize_t n = write(in[1], input->data(), input->size());
      close(in[1]);
    }
  }
  ~ChildProcess() {
    Stop(SIGKILL, 0);
    if (out_ >= 0) close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // The next output line that contains the text; nullopt when the deadline passed or the
  // output ended first. Every line read is kept in Output().
  std::optional<std::string> WaitForLine(const std::string& text, int timeoutMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    while (true) {
      const std::size_t eol = pending_.find('\n');
      if (eol != std::string::npos) {
        std::string line = pending_.substr(0, eol);
        pending_.erase(0, eol + 1);
        output_ += line + "\n";
        if (line.find(text) != std::string::npos) return line;
        continue;
      }
      const int64_t left = deadline - TickMs();
      if (left <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      pending_.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Waits until every text has appeared in the output, in any order (a process whose threads
  // race prints them as they come); false when the deadline passed or the output ended first.
  bool WaitForLines(const std::vector<std::string>& texts, int timeoutMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    auto all = [&] {
      for (const auto& t : texts)
        if (output_.find(t) == std::string::npos) return false;
      return true;
    };
    while (!all()) {
      const int64_t left = deadline - TickMs();
      if (left <= 0 || !WaitForLine("", static_cast<int>(left))) return all();
    }
    return true;
  }
  // The process that ended was ended by a signal's default action, not by its own exit: the
  // status 128 + signal then did not come from the program.
  bool KilledBySignal() const { return killed_; }
  // Everything the process wrote so far that has been read.
  std::string Output() const { return output_ + pending_; }

  // Sends the signal and waits for the exit; the exit status, or -1 when it did not end in
  // time (then it is killed).
  int Stop(int sig = SIGTERM, int timeoutMs = 10000) {
    if (pid_ <= 0) return status_;
    kill(pid_, sig);
    return Wait(timeoutMs);
  }
  // Waits for the exit without a signal; -1 on time-out (the process keeps running).
  int Wait(int timeoutMs) {
    if (pid_ <= 0) return status_;
    const int64_t deadline = TickMs() + timeoutMs;
    while (true) {
      int st = 0;
      const pid_t r = waitpid(pid_, &st, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        killed_ = !WIFEXITED(st);
        return status_;
      }
      if (TickMs() >= deadline) {
        if (timeoutMs == 0) {  // the destructor: make sure it is gone
          kill(pid_, SIGKILL);
          waitpid(pid_, &st, 0);
          pid_ = -1;
        }
        return -1;
      }
      // Drain the output so a chatty child never blocks on a full pipe.
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) {
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0) pending_.append(buf, static_cast<std::size_t>(n));
      }
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  bool killed_ = false;
  std::string pending_;
  std::string output_;
};

}  // namespace till::test
