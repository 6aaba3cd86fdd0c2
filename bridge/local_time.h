#pragma once
// Wall-clock helpers of the bridge: event times and the times its status shows.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

namespace till::bridge {

inline int64_t UnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// "2026-12-15 10:48:46" in local time.
inline std::string LocalTimeText(int64_t unixMs) {
  const std::time_t t = static_cast<std::time_t>(unixMs / 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace till::bridge
