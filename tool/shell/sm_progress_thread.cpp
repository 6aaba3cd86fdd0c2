/*
 * Runs one job on its own thread. Resume starts Execute, which calls DoWork and keeps the text of
 * any std::exception in Error. It then marks the worker finished, calls OnDone unless the worker
 * was cancelled, and calls OnTerminate last. Cancel and StopAfterRow both only set the flag the
 * job tests, and SetStatus hands texts to OnProgress from the worker thread.
 */
#include "tool/shell/sm_progress_thread.h"

namespace till::prog {

TSmProgressThread::~TSmProgressThread() { StopAndWait(); }

std::string TSmProgressThread::ErrorMessage(const std::exception& e) { return e.what(); }

void TSmProgressThread::Cancel() { Terminated_.store(true); }

void TSmProgressThread::Resume() {
  // The exchange lets just one caller through, even across threads, so a joinable Thread_ is never
  // assigned again.
  if (Started_.exchange(true)) throw std::logic_error("The worker thread has already been started");
  Thread_ = std::thread([this] { Execute(); });
}

void TSmProgressThread::WaitFor() {
  if (Thread_.joinable()) Thread_.join();
}

void TSmProgressThread::StopAndWait() {
  if (!Thread_.joinable()) return;
  // A worker that has already finished is only joined; the join makes sure no joinable thread is
  // left behind.
  if (!Finished()) Cancel();
  Thread_.join();
}

void TSmProgressThread::SetStatus(const std::string& text) {
  StatusText = text;
  if (OnProgress) OnProgress->ShowStatus(*this, StatusText);
}

void TSmProgressThread::SetStatus(const std::string& text, long row, long total) {
  StatusText = text;
  if (OnProgress) OnProgress->ShowProgress(*this, StatusText, ProgressCount{row, total});
}

void TSmProgressThread::Execute() {
  try {
    DoWork();
  } catch (const std::exception& e) {
    // Only the text crosses to the main thread; the job's own exception object stays here.
    Error.emplace(ErrorMessage(e));
  }
  // Finished is set before the hooks, so OnDone and OnTerminate already see the worker as
  // finished.
  Finished_.store(true);
  if (OnDone && !Terminated()) OnDone(*this);
  if (OnTerminate) OnTerminate();
}

}  // namespace till::prog
