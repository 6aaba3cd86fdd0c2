/*
 * Runs a program as a child process through three close-on-exec pipes wired to its standard input,
 * output and error. The input text is written once and its pipe closed; then output and error are
 * polled together until both reach end of file, so a child that fills one pipe is never left
 * waiting while this side blocks on the other. Error bytes are cut at '\n' and each line goes to
 * the callback as it arrives, with a trailing piece without a newline last. Only once both pipes
 * have closed is the child reaped and its status turned into one exit code.
 */
#include "tool/fleet/child_command.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace till::prog {
namespace {

// Owns both ends of a pipe. O_CLOEXEC keeps the original ends out of the child; only the dup2
// copies on its standard streams stay open across the exec.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() {
    if (pipe2(fd, O_CLOEXEC) != 0)
      throw std::runtime_error(std::string("Cannot create a pipe: ") + std::strerror(errno));
  }
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) close(f);
  }
  // Setting the slot to -1 keeps the destructor from closing the same descriptor a second time.
  void Close(int i) {
    if (fd[i] >= 0) close(fd[i]);
    fd[i] = -1;
  }
};

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input,
                     const std::function<void(const std::string& line)>& onErrLine) {
  Pipe in, out, err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.fd[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("Cannot start " + program + ": " + std::strerror(spawned));
  // The parent drops the child's ends. If it kept the write ends of output and error, its reads
  // would never see end of file, and the loop below would wait forever.
  in.Close(0);
  out.Close(1);
  err.Close(1);
  // The input is a password line: it fits the pipe, and closing it ends the child's input.
  // A child that ended before reading it must not end this process with SIGPIPE: the signal is
  // held back for this thread and dropped; the child's status says why it ended.
  if (!input.empty()) {
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    if (write(in.fd[1], input.data(), input.size()) < 0 && errno == EPIPE) {
      const timespec none{0, 0};
      // A zero timeout takes the pending SIGPIPE off the queue without waiting, so it is not
      // delivered when the old mask comes back.
      sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  // Closing the write end gives the child end of file on its standard input, also when no input
  // was written.
  in.Close(1);

  ChildResult result;
  std::string partial;
  pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    // A timeout of -1 waits until a stream has data or closes; an interrupted wait starts again.
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR are read too: the read then returns 0 or fails, which marks the stream
      // closed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // Poll skips entries with a negative descriptor, so the closed stream drops out while the
      // other is still read.
      if (got <= 0) {
        fds[i].fd = -1;
        --open;
        continue;
      }
      if (i == 0) {
        result.Out.append(buffer, std::size_t(got));
        continue;
      }
      result.Err.append(buffer, std::size_t(got));
      partial.append(buffer, std::size_t(got));
      // Each complete line is handed on and erased. For example, "a\nb" calls the callback with
      // "a" and keeps "b" until its '\n' arrives or the stream ends.
      for (std::size_t eol; (eol = partial.find('\n')) != std::string::npos; partial.erase(0, eol + 1))
        if (onErrLine) onErrLine(partial.substr(0, eol));
    }
  }
  if (!partial.empty() && onErrLine) onErrLine(partial);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A normal exit gives its own status, and a signal gives 128 plus its number: SIGKILL (9) gives
  // 137. Anything else gives -1.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return result;
}

}  // namespace till::prog
