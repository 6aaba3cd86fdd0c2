#pragma once
// The files of one bridge, all in its home folder: the INI, the queue, the log, the lock and
// the key that opens the protected passwords.
#include <filesystem>

namespace till::bridge {

struct BridgePaths {
  std::filesystem::path home;
  std::filesystem::path ini;  // --config overrides it

  explicit BridgePaths(std::filesystem::path homeDir)
      : home(std::move(homeDir)), ini(home / "tillhub-bridge.INI") {}

  std::filesystem::path Queue() const { return home / "tillhub-bridge.queue"; }
  std::filesystem::path Lock() const { return home / "tillhub-bridge.lock"; }
  std::filesystem::path Key() const { return home / "tillhub-bridge.key"; }
};

}  // namespace till::bridge
