#pragma once
// What the server tells systemd when it runs as a Type=notify service: readiness, a status
// line, watchdog pings and the start of its stop. Outside systemd (no NOTIFY_SOCKET) every
// call does nothing.
#include <cstdint>
#include <string>

namespace till::hub {

class ServiceNotifier {
 public:
  ServiceNotifier();

  bool Enabled() const { return enabled_; }
  // The watchdog interval that systemd expects pings within (WatchdogSec=); 0 when none.
  int64_t WatchdogIntervalMs() const { return watchdogMs_; }

  void Ready(const std::string& status);
  // Sends the status only when it differs from the last one sent.
  void Status(const std::string& status);
  void Watchdog();
  void Stopping();

 private:
  void Send(const std::string& state);

  bool enabled_ = false;
  int64_t watchdogMs_ = 0;
  std::string lastStatus_;
};

}  // namespace till::hub
