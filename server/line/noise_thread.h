#pragma once
// Writes a noise pair (FE FE) whenever the line has been quiet for a while, so that the ECRs
// see a live line. Created suspended; a stop request makes it suspend itself.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace till::hub {

class TSimpleComObject;

class TNoiseThread {
 public:
  static constexpr int kPeriodMs = 100;
  static constexpr int kQuietMs = 330;  // beyond the last write's own wire time

  explicit TNoiseThread(TSimpleComObject& link);
  TNoiseThread(const TNoiseThread&) = delete;
  TNoiseThread& operator=(const TNoiseThread&) = delete;
  ~TNoiseThread();

  bool Suspended() const;
  // Clears the stop request and resumes a suspended thread; one step, so a start right after
  // a stop request is never lost.
  void Start();
  void RequestStop();  // the thread suspends itself within one period
  void Terminate();    // ends and joins the thread; safe to call twice

 private:
  void Execute();
  void WriteNoiseWhenQuiet();

  TSimpleComObject& link_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool suspended_ = true;
  bool stopRequest_ = false;
  bool terminated_ = false;
  std::thread thread_;
};

}  // namespace till::hub
