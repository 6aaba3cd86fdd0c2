/*
 * A background thread that, while not suspended, checks once a period whether the link has been
 * quiet long enough and then writes one noise frame.
 */
#include "server/line/noise_thread.h"

#include <cerrno>
#include <chrono>
#include <string>

#include "common/log_file.h"
#include "common/ticks.h"
#include "server/line/frames.h"
#include "server/line/simple_com_object.h"

namespace till::hub {

TNoiseThread::TNoiseThread(TSimpleComObject& link) : link_(link) {
  // The thread starts at once but waits in Execute, since suspended_ starts true.
  thread_ = std::thread([this] { Execute(); });
}

TNoiseThread::~TNoiseThread() { Terminate(); }

bool TNoiseThread::Suspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

void TNoiseThread::Start() {
  std::lock_guard lock(mutex_);
  stopRequest_ = false;
  suspended_ = false;
  wake_.notify_all();
}

void TNoiseThread::RequestStop() {
  std::lock_guard lock(mutex_);
  // Ignored while suspended; otherwise taken up only after the current period's wait.
  if (!suspended_) stopRequest_ = true;
}

void TNoiseThread::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    wake_.notify_all();
  }
  // A join from the thread itself would fail, so then it stays unjoined.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TNoiseThread::Execute() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return !suspended_ || terminated_; });
    if (terminated_) return;
    // The lock is released for the write, so Start, RequestStop and Suspended do not block on it.
    lock.unlock();
    WriteNoiseWhenQuiet();
    lock.lock();
    if (wake_.wait_for(lock, std::chrono::milliseconds(kPeriodMs), [this] { return terminated_; })) {
      return;
    }
    if (stopRequest_) {
      stopRequest_ = false;
      suspended_ = true;
    }
  }
}

void TNoiseThread::WriteNoiseWhenQuiet() {
  const int64_t quietFor = TickMs() - link_.LastWriteTick.load();
  // Quiet must last the last write's wire time plus 330 ms: after a 21 ms write, noise goes out
  // only once more than 351 ms have passed.
  if (quietFor <= static_cast<int64_t>(link_.LastTxTime.load()) + kQuietMs) return;
  if (!link_.WriteFileCs(NoiseFrame())) {
    WriteLog("WriteFileCs error " + std::to_string(errno) + "! NoiseThread");
  }
}

}  // namespace till::hub
