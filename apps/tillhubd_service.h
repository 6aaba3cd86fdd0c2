#pragma once
// tillhubd as a systemd service: readiness once the port is open and the TCP server listens,
// a status line with the served ECR count, and watchdog pings only while the poll thread and
// the main loop show life. Outside systemd it does nothing.
#include <cstdint>
#include <string>

#include "server/requests/reactor.h"
#include "server/service/service_notifier.h"
#include "server/shell/hub.h"
#include "server/shell/poll_watchdog.h"

class ServiceLink {
 public:
  ServiceLink(till::hub::Reactor& reactor, till::hub::THub& hub);
  ~ServiceLink();
  ServiceLink(const ServiceLink&) = delete;
  ServiceLink& operator=(const ServiceLink&) = delete;

  // After the hub has started: READY=1, then the status and watchdog timers.
  void Ready();
  // At the start of the stop.
  void Stopping();

 private:
  std::string StatusText();
  void Tick();

  till::hub::Reactor& reactor_;
  till::hub::THub& hub_;
  till::hub::ServiceNotifier notifier_;
  till::hub::TPollWatchdog watchdog_;
  till::hub::Reactor::TimerId statusTimer_ = 0;
  till::hub::Reactor::TimerId watchdogTimer_ = 0;
};
