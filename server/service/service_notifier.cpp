/*
 * Wraps sd_notify so the server's readiness, status, watchdog pings and stop reach systemd only
 * when NOTIFY_SOCKET is set. Watchdog pings are sent only when systemd expects them.
 */
#include "server/service/service_notifier.h"

#include <systemd/sd-daemon.h>

#include <cstdlib>
#include <cstring>

#include "common/log_file.h"

namespace till::hub {

ServiceNotifier::ServiceNotifier() {
  const char* socket = std::getenv("NOTIFY_SOCKET");
  enabled_ = socket != nullptr && *socket != '\0';
  uint64_t usec = 0;
  // Checks WATCHDOG_PID too, so a child that inherited the variables stays quiet.
  if (enabled_ && sd_watchdog_enabled(0, &usec) > 0) watchdogMs_ = static_cast<int64_t>(usec / 1000);
}

void ServiceNotifier::Send(const std::string& state) {
  if (!enabled_) return;
  const int rc = sd_notify(0, state.c_str());
  // sd_notify returns a negative errno on failure, hence strerror(-rc); a failure is only logged
  // and never thrown.
  if (rc < 0) WriteLog("Cannot notify systemd (" + state + "): " + std::strerror(-rc));
}

void ServiceNotifier::Ready(const std::string& status) {
  lastStatus_ = status;
  Send("READY=1\nSTATUS=" + status);
}

void ServiceNotifier::Status(const std::string& status) {
  // Repeated identical statuses are skipped; Ready also records its status, so a following Status
  // with the same text sends nothing.
  if (status == lastStatus_) return;
  lastStatus_ = status;
  Send("STATUS=" + status);
}

void ServiceNotifier::Watchdog() {
  if (watchdogMs_ > 0) Send("WATCHDOG=1");
}

void ServiceNotifier::Stopping() { Send("STOPPING=1"); }

}  // namespace till::hub
