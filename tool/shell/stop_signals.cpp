/*
 * Catches SIGINT and SIGTERM for the life of a scope and records the first one in a process-wide
 * flag, which the waiting loop polls through Received. A second signal writes a note and ends the
 * process at once with 128 + its number, so SIGINT twice exits with 130. depth counts the open
 * scopes, so only the outermost scope clears the flag.
 */
#include "tool/shell/stop_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace till::prog {
namespace {

volatile std::sig_atomic_t firstSignal = 0;
std::atomic<int> depth{0};

constexpr char kAtOnce[] = "\nStopped at once: the row in flight may or may not have reached the ECR.\n";

extern "C" void OnStopSignal(int signal) {
  if (firstSignal != 0) {
    // Only async-signal-safe calls here.
    const ssize_t ignored = ::write(STDERR_FILENO, kAtOnce, sizeof kAtOnce - 1);
    (void)ignored;
    ::_exit(128 + signal);
  }
  // The handler does nothing else: an assignment to a volatile sig_atomic_t is what a handler may
  // do.
  firstSignal = signal;
}

// sigaction cannot fail for these two signals and a valid handler.
void Install(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESTART;  // the work goes on: its blocked calls just continue
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, &previous);
}

}  // namespace

StopSignalScope::StopSignalScope() {
  // A nested scope keeps a signal an outer scope has already seen.
  if (depth.fetch_add(1) == 0) firstSignal = 0;
  Install(SIGINT, previousInterrupt_);
  Install(SIGTERM, previousTerminate_);
}

StopSignalScope::~StopSignalScope() {
  // The handlers are put back in the reverse order of installing.
  sigaction(SIGTERM, &previousTerminate_, nullptr);
  sigaction(SIGINT, &previousInterrupt_, nullptr);
  depth.fetch_sub(1);
}

int StopSignalScope::Received() { return firstSignal; }

std::string StopSignalName(int signal) {
  if (signal == SIGINT) return "SIGINT";
  if (signal == SIGTERM) return "SIGTERM";
  return "signal " + std::to_string(signal);
}

}  // namespace till::prog
