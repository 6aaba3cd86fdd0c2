#pragma once
// Runs tillprog-cli as a child process with a given standard input, collecting its standard
// output, standard error and exit status; a run that outlives its deadline is killed and fails.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ticks.h"
#include "support/child_process.h"

namespace till::test {

struct CliRun {
  int status = -1;  // exit status; -1 when killed at the deadline
  std::string out, err;
};

inline CliRun RunCli(const std::vector<std::string>& args, const std::string& input = {},
                     int timeoutMs = 60000, const std::vector<std::string>& env = {}) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const std::string path = BinDir() + "/tillprog-cli";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The input is small: it fits the pipe, and closing ends it.
  if (!input.empty() && write(in[1], input.data(), input.size()) != ssize_t(input.size()))
    throw std::runtime_error("cannot write the child's input");
  close(in[1]);
  CliRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  const int64_t deadline = TickMs() + timeoutMs;
  bool late = false;
  while (open > 0) {
    const int64_t left = deadline - TickMs();
    if (left <= 0) {
      late = true;
      break;
    }
    const int n = poll(fds, 2, int(left));
    if (n < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, std::size_t(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  if (late) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = !late && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace till::test
