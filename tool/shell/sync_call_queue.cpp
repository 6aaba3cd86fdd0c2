/*
 * Hands calls from workers to the serving thread by address. Call keeps its Pending on its own
 * stack and blocks until Serve sets Done, so the Pending and the function outlive their run. Serve
 * takes the whole queue under the lock and runs the calls without it, so workers can keep queueing
 * meanwhile.
 */
#include "tool/shell/sync_call_queue.h"

#include <vector>

namespace till::prog {

void SyncCallQueue::Call(const std::function<void()>& call) {
  Pending pending{&call, nullptr};
  std::unique_lock guard(lock_);
  queue_.push_back(&pending);
  changed_.notify_all();
  changed_.wait(guard, [&] { return pending.Done; });
  if (pending.Failure) std::rethrow_exception(pending.Failure);
}

void SyncCallQueue::Serve(std::chrono::milliseconds wait) {
  std::vector<Pending*> batch;
  {
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, wait, [&] { return !queue_.empty() || woken_; });
    // Cleared here so that one Wake ends only one wait.
    woken_ = false;
    batch.assign(queue_.begin(), queue_.end());
    queue_.clear();
  }
  for (Pending* pending : batch) {
    try {
      (*pending->Call)();
    } catch (...) {
      // Handed back to the worker that made the call, which rethrows it.
      pending->Failure = std::current_exception();
    }
    std::lock_guard guard(lock_);
    pending->Done = true;
    changed_.notify_all();
  }
}

void SyncCallQueue::Wake() {
  std::lock_guard guard(lock_);
  woken_ = true;
  changed_.notify_all();
}

}  // namespace till::prog
