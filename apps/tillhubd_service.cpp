#include "tillhubd_service.h"

#include <mutex>

#include "common/ticks.h"

namespace {

constexpr int64_t kStatusIntervalMs = 1000;

}  // namespace

// The poll thread must turn its loop within one watchdog interval; pings go at half of it.
ServiceLink::ServiceLink(till::hub::Reactor& reactor, till::hub::THub& hub)
    : reactor_(reactor), hub_(hub), watchdog_(notifier_.WatchdogIntervalMs()) {}

ServiceLink::~ServiceLink() {
  if (statusTimer_ != 0) reactor_.CancelTimer(statusTimer_);
  if (watchdogTimer_ != 0) reactor_.CancelTimer(watchdogTimer_);
}

void ServiceLink::Ready() {
  if (!notifier_.Enabled()) return;
  notifier_.Ready(StatusText());
  statusTimer_ =
      reactor_.AddTimer(kStatusIntervalMs, kStatusIntervalMs, [this] { notifier_.Status(StatusText()); });
  const int64_t interval = notifier_.WatchdogIntervalMs();
  if (interval > 0) {
    Tick();
    const int64_t period = interval / 2 > 0 ? interval / 2 : 1;
    watchdogTimer_ = reactor_.AddTimer(period, period, [this] { Tick(); });
  }
}

void ServiceLink::Stopping() {
  if (statusTimer_ != 0) reactor_.CancelTimer(statusTimer_);
  statusTimer_ = 0;
  notifier_.Stopping();
}

void ServiceLink::Tick() {
  // The timer runs in the main loop, so a hung loop stops the pings as well.
  if (watchdog_.Alive(hub_.PollProgress(), till::TickMs())) notifier_.Watchdog();
}

std::string ServiceLink::StatusText() {
  if (!hub_.Running()) return "Stopped";
  // Served as the status window counts them: some SET of the ECR is held.
  int served = 0;
  {
    std::lock_guard guard(hub_.State().TableLock);
    for (int n = 1; n <= till::hub::kMaxEcrNo; ++n) {
      const auto& sets = hub_.State().Ecrs[n].Sets;
      for (int s = 1; s <= till::hub::kSetCount; ++s) {
        if (sets[s].ClientId != 0) {
          ++served;
          break;
        }
      }
    }
  }
  std::string text = "Serving " + std::to_string(served) + (served == 1 ? " ECR" : " ECRs") + " on " +
                     hub_.DevicePath() + ", TCP port " + std::to_string(hub_.TcpPort());
  if (hub_.PortLost()) text += "; serial port lost, reconnecting";
  return text;
}
