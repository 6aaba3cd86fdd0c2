#include "tool/shell/terminal_progress_runner.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <system_error>

#include "tool/shell/sync_call_queue.h"

namespace till {
namespace {

// How often the waiting loop looks at Ctrl+C: a signal handler cannot wake a condition variable.
constexpr std::chrono::milliseconds kServeSlice{50};

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

// Our SIGINT handler for the life of the object; the one before it comes back afterwards.
class InterruptScope {
 public:
  InterruptScope() {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGINT, &action, &previous_) != 0) {
      throw std::system_error(errno, std::generic_category(), "sigaction");
    }
  }
  ~InterruptScope() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

  bool Pressed() const { return interrupted != 0; }

 private:
  struct sigaction previous_ {};
};

// Brings each status text into the runner's thread and waits until it is on the line.
class QueuedSink : public IProgressSink {
 public:
  using NowFn = std::function<ProgressLine::Clock::time_point()>;
  QueuedSink(SyncCallQueue& calls, ProgressLine& line, const NowFn& now) : calls_(calls), line_(line), now_(now) {}
  void ShowStatus(TSmProgressThread&, const std::string& text) override {
    calls_.Call([&] { line_.Show(text, std::nullopt, now_()); });
  }
  void ShowProgress(TSmProgressThread&, const std::string& text, ProgressCount count) override {
    calls_.Call([&] { line_.Show(text, count, now_()); });
  }

 private:
  SyncCallQueue& calls_;
  ProgressLine& line_;
  const NowFn& now_;
};

// Wires the worker to this run and guarantees that it has ended, and is unwired, when the run
// is left by any way.
class RunScope {
 public:
  RunScope(TSmProgressThread& worker, SyncCallQueue& calls, IProgressSink& sink)
      : worker_(worker), calls_(calls) {
    worker_.OnProgress = &sink;
    worker_.OnDone = [this](TSmProgressThread&) {
      closeRequested_.store(true);
      calls_.Wake();
    };
    worker_.OnTerminate = [this] {
      ended_.store(true);
      calls_.Wake();
    };
  }
  ~RunScope() {
    if (resumed_ && !ended_.load()) worker_.Cancel();
    WaitEnded();
    worker_.OnProgress = nullptr;
    worker_.OnDone = nullptr;
    worker_.OnTerminate = nullptr;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  void Resume() {
    worker_.Resume();
    resumed_ = true;
  }

  bool CloseRequested() const { return closeRequested_.load() || ended_.load(); }

  // Waits for the thread while still serving its status calls.
  void WaitEnded() {
    if (!resumed_) return;
    while (!ended_.load()) calls_.Serve(kServeSlice);
    worker_.WaitFor();
  }

 private:
  TSmProgressThread& worker_;
  SyncCallQueue& calls_;
  bool resumed_ = false;
  std::atomic<bool> closeRequested_{false};
  std::atomic<bool> ended_{false};
};

}  // namespace

TerminalProgressRunner::TerminalProgressRunner(std::ostream& out, ProgressStyle style) : out_(out), style_(style) {}

void TerminalProgressRunner::RunWithProgress(TSmProgressThread& worker, const std::string& caption) {
  const ProgressRunLock oneAtATime;
  const InterruptScope ctrlC;
  SyncCallQueue calls;
  ProgressLine line(out_, style_, caption, Now());
  QueuedSink sink(calls, line, Now);
  {
    RunScope run(worker, calls, sink);
    run.Resume();
    while (!run.CloseRequested() && !ctrlC.Pressed()) {
      calls.Serve(kServeSlice);
      line.Tick(Now());
    }
    if (!worker.Finished()) {
      // A cancelled run shows no error, also when the cancel made a network call fail.
      worker.Cancel();
      run.WaitEnded();
      worker.Error.reset();
    }
    run.WaitEnded();
  }
  line.End();
  if (worker.Finished() && !worker.Terminated() && !worker.Error) line.Summary(worker.DoneText, Now());
  if (worker.Error) {
    const std::runtime_error error = *worker.Error;
    worker.Error.reset();
    throw error;
  }
}

}  // namespace till
