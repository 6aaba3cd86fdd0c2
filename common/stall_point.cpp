#include "common/stall_point.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace till {
namespace {

// The file path for a name, empty when its variable is not set.
const std::string& StallFile(std::string_view name) {
  static std::mutex lock;
  static std::map<std::string, std::string, std::less<>> files;
  std::lock_guard guard(lock);
  auto it = files.find(name);
  if (it == files.end()) {
    const char* value = std::getenv(("TILL_STALL_" + std::string(name)).c_str());
    it = files.emplace(std::string(name), value ? value : "").first;
  }
  return it->second;  // map nodes stay where they are
}

}  // namespace

void StallPoint(std::string_view name, std::stop_token stop) {
  const std::string& file = StallFile(name);
  if (file.empty()) return;
  std::error_code ec;
  while (!stop.stop_requested() && std::filesystem::exists(file, ec)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace till
