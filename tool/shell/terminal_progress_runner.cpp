#include "tool/shell/terminal_progress_runner.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>

#include "tool/shell/stop_signals.h"
#include "tool/shell/sync_call_queue.h"

namespace till::prog {
namespace {

// How often the waiting loop looks for a stop signal: a handler cannot wake a condition variable.
constexpr std::chrono::milliseconds kServeSlice{50};

class QueuedSink : public IProgressSink {
 public:
  using NowFn = std::function<ProgressLine::Clock::time_point()>;
  QueuedSink(SyncCallQueue& calls, ProgressLine& line, const NowFn& now)
      : calls_(calls), line_(line), now_(now) {}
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
  bool Ended() const { return ended_.load(); }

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

TerminalProgressRunner::TerminalProgressRunner(std::ostream& out, ProgressStyle style)
    : out_(out), style_(style) {}

void TerminalProgressRunner::RunWithProgress(TSmProgressThread& worker, const std::string& caption) {
  const ProgressRunLock oneAtATime;
  const StopSignalScope stopSignals;
  if (const int early = StopSignalScope::Received()) {
    // Stopped before this run began: its worker does not start.
    if (!stop_) stop_ = TRunStop{early, {}, false};
    return;
  }
  SyncCallQueue calls;
  ProgressLine line(out_, style_, caption, Now());
  QueuedSink sink(calls, line, Now);
  int signal = 0;
  bool broken = false;
  {
    RunScope run(worker, calls, sink);
    run.Resume();
    while (!run.CloseRequested() && StopSignalScope::Received() == 0) {
      calls.Serve(kServeSlice);
      line.Tick(Now());
    }
    signal = StopSignalScope::Received();
    if (signal != 0 && !worker.Finished()) {
      // The row in flight completes, so the ECR is left with whole rows; only a row that takes
      // longer than any answer of the server can is broken off.
      worker.StopAfterRow();
      line.Note("stopping after the row in flight (" + StopSignalName(signal) + " again stops at once)");
      const auto deadline = std::chrono::steady_clock::now() + StopGrace;
      while (!run.Ended() && std::chrono::steady_clock::now() < deadline) calls.Serve(kServeSlice);
      if (!run.Ended()) {
        broken = true;
        worker.Cancel();
      }
      run.WaitEnded();
      // A failure of the last row means it may not have been done; a stopped run shows no error.
      broken = broken || worker.Error.has_value();
      worker.Error.reset();
    }
    run.WaitEnded();
  }
  line.End();
  if (signal != 0 && !stop_) stop_ = TRunStop{signal, worker.StatusText, broken};
  if (signal == 0 && worker.Finished() && !worker.Terminated() && !worker.Error)
    line.Summary(worker.DoneText, Now());
  if (worker.Error) {
    const std::runtime_error error = *worker.Error;
    worker.Error.reset();
    throw error;
  }
}

}  // namespace till::prog
