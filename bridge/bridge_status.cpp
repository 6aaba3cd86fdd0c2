/*
 * Builds the status report from the queue file alone, opened read-only. It reports the queue
 * length, the last stored event with its decoded kind and local time, and the connection states
 * saved under "broker" and "hub".
 */
#include "bridge/bridge_status.h"

#include <sstream>

#include "bridge/event_decoder.h"
#include "bridge/event_queue.h"
#include "bridge/local_time.h"

namespace till::bridge {

std::string StatusText(const BridgePaths& paths, bool running) {
  std::ostringstream out;
  out << "bridge: " << (running ? "running" : "not running") << "\n";
  // When there is no queue file, the report ends here and the queue is never opened.
  if (!std::filesystem::exists(paths.Queue())) {
    out << "queue: none yet (" << paths.Queue().string() << ")\n";
    return out.str();
  }
  EventQueue queue(paths.Queue(), EventQueue::Mode::ReadOnly);
  out << "queue: " << queue.Count() << " events waiting for the broker\n";
  if (const auto last = queue.LastStored()) {
    out << "last event: " << queue.QueueId() << "-" << last->seq << " " << EventKind(last->set, last->code)
        << " of ECR " << int(last->ecr) << " at " << LocalTimeText(last->timeMs) << "\n";
  } else {
    out << "last event: none yet\n";
  }
  out << "broker: " << queue.State("broker").value_or("never connected") << "\n";
  out << "tillhub: " << queue.State("hub").value_or("never connected") << "\n";
  return out.str();
}

}  // namespace till::bridge
