#pragma once
// The worker thread of every transfer between a page and the ECR. It starts suspended, runs its
// job once, keeps the job's error for the main thread and can be cancelled from there.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "tool/shell/progress_sink.h"

namespace till::prog {

class TSmProgressThread {
 public:
  using TNotifyEvent = std::function<void(TSmProgressThread& sender)>;

  // Suspended: nothing runs until Resume.
  TSmProgressThread() = default;
  // The creator frees the worker after the run; a worker still running is stopped here first.
  virtual ~TSmProgressThread();
  TSmProgressThread(const TSmProgressThread&) = delete;
  TSmProgressThread& operator=(const TSmProgressThread&) = delete;

  // Called by the worker itself when the job has ended and it was not cancelled.
  TNotifyEvent OnDone;
  // Gets every status text; unset means the texts go nowhere.
  IProgressSink* OnProgress = nullptr;
  // The error that ended the job, with the text of ErrorMessage; none after success or cancel.
  std::optional<std::runtime_error> Error;
  // The last text given to SetStatus.
  std::string StatusText;
  // What a successful job did, for the summary after the run ("Read 7500 item lines from ECR
  // 1"); empty when the caption says it.
  std::string DoneText;
  // The thread's termination hook: called in the worker thread as the very last step of its
  // body (after OnDone), so a waiting view can wake up. It must only signal.
  std::function<void()> OnTerminate;

  virtual std::string ErrorMessage(const std::exception& e);
  virtual void DoWork() = 0;
  // Asks the worker to stop: sets the terminated flag, which the job tests between rows.
  virtual void Cancel();
  // Asks the job to stop after the row in flight, without breaking a call it is waiting in.
  void StopAfterRow() { Terminated_.store(true); }

  // Starts the thread; a worker runs once.
  void Resume();
  // Waits for the thread to end. Whoever serves OnProgress must keep serving meanwhile.
  void WaitFor();

  bool Finished() const { return Finished_.load(); }
  bool Terminated() const { return Terminated_.load(); }
  bool Started() const { return Started_.load(); }

 protected:
  // Stores the text and hands it to OnProgress; returns after the view has shown it.
  void SetStatus(const std::string& text);
  // The same with the row the job starts on (1-based) and the job's rows; total 0 when unknown.
  void SetStatus(const std::string& text, long row, long total);
  // For destructors of derived workers whose members the job still uses: cancel and wait.
  void StopAndWait();

 private:
  void Execute();

  std::thread Thread_;
  std::atomic<bool> Started_{false};
  std::atomic<bool> Finished_{false};
  std::atomic<bool> Terminated_{false};
};

// The virtual constructor: a page keeps the class that fits an action and creates the worker
// through it. Family is the base the page works with.
template <class Family>
using TThreadClass = std::unique_ptr<Family> (*)();

template <class T, class Family = T>
std::unique_ptr<Family> CreateThreadOf() {
  return std::make_unique<T>();
}

}  // namespace till::prog
