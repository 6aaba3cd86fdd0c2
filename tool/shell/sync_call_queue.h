#pragma once
// Calls from a worker thread into the thread that serves the queue (the view's thread): the
// worker blocks until its call has run there. The serving thread keeps serving while it waits
// for the worker, so a worker that reports at that moment still gets through.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace till::prog {

class SyncCallQueue {
 public:
  // Worker side: runs call in the serving thread and returns after it ran; an exception of the
  // call is thrown here, in the worker.
  void Call(const std::function<void()>& call);
  // Serving side: runs the waiting calls; when there are none, waits up to `wait` for a call or
  // a Wake and runs what came.
  void Serve(std::chrono::milliseconds wait);
  // Any thread: ends the serving thread's current wait.
  void Wake();

 private:
  struct Pending {
    const std::function<void()>* Call;
    std::exception_ptr Failure;
    bool Done = false;
  };

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Pending*> queue_;
  bool woken_ = false;
};

}  // namespace till::prog
