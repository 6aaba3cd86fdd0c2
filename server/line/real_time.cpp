/*
 * Asks for SCHED_FIFO at that policy's lowest priority for the calling thread and logs which
 * scheduling it got; a refusal returns false.
 */
#include "server/line/real_time.h"

#include <pthread.h>
#include <sched.h>

#include <cstring>

#include "common/log_file.h"

namespace till::hub {

bool RunRealTime(const std::string& who) {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO);
  // pthread_setschedparam returns the error number instead of setting errno, so strerror takes
  // err.
  if (const int err = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); err != 0) {
    WriteLog(who + " without real-time scheduling: " + std::strerror(err));
    return false;
  }
  WriteLog(who + " with real-time scheduling (SCHED_FIFO " + std::to_string(param.sched_priority) + ")");
  return true;
}

}  // namespace till::hub
