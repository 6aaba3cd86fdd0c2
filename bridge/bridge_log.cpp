/*
 * Writes each log line to the log file and then to stdout, flushed at once. Only the stdout write
 * is inside the lock, so lines from different threads don't interleave on stdout.
 */
#include "bridge/bridge_log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "common/log_file.h"

namespace till::bridge {

void BridgeLog(std::string_view text) {
  static std::mutex lock;
  WriteLog(text);
  std::lock_guard guard(lock);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace till::bridge
