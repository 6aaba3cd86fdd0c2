/*
 * Sends queued events to the broker. Run loops over connecting a BrokerClient and calling Serve,
 * with a doubling pause after each failure. FillWindow reads events after lastSent_, up to the
 * room left in the window, and publishes them, recording message id to seq in inflight_. The
 * client's onPublished callback moves acknowledged seqs into acknowledged_. RemoveAcknowledged
 * deletes those from the Relaxed queue in one transaction. wake_, signalled by the hub listener
 * and by Stop, wakes the client's wait.
 */
#include "bridge/publisher.h"

#include <algorithm>

#include "bridge/bridge_log.h"
#include "bridge/broker_client.h"
#include "bridge/local_time.h"
#include "common/socket_posix.h"
#include "common/ticks.h"

namespace till::bridge {

Publisher::Publisher(Options options, const std::filesystem::path& queueFile, WakeEvent& wake)
    : options_(std::move(options)), queue_(queueFile, EventQueue::Mode::Relaxed), wake_(wake) {
  // The queue's own id goes into every event id, so ids stay unique when the queue file is made
  // anew.
  options_.document.queueId = queue_.QueueId();
}

void Publisher::Stop() {
  stop_ = true;
  wake_.Signal();
}

bool Publisher::Pause(int ms) {
  const int64_t until = TickMs() + ms;
  // New events do not shorten the wait; only Stop does.
  while (!stop_) {
    const int64_t left = until - TickMs();
    if (left <= 0) break;
    // Draining on every wake keeps listener signals from ending the pause; only stop_ or the
    // deadline does.
    if (WaitSocket(-1, false, wake_.Fd(), int(left)).woken) wake_.Drain();
  }
  return !stop_;
}

void Publisher::SetState(const std::string& text) {
  try {
    queue_.SetState("broker", text + " (since " + LocalTimeText(UnixMs()) + ")");
  } catch (const QueueError& e) {
    BridgeLog(e.what());
  }
}

void Publisher::Run() {
  int wait = options_.retryMs;
  std::string lastFailure;
  while (!stop_) {
    try {
      BrokerClient client(options_.broker, options_.window);
      client.Connect(10000, wake_.Fd(), [this] { return stop_.load(); });
      BridgeLog("Connected to the broker " + client.Address() + "; " + std::to_string(queue_.Count()) +
                " events queued");
      SetState("connected to " + client.Address());
      lastFailure.clear();
      // After a successful connect the pause starts again at retryMs; failures then wait 500,
      // 1000, 2000 ms and so on up to maxRetryMs.
      wait = options_.retryMs;
      Serve(client);
      if (stop_) break;
      BridgeLog("Lost the broker " + client.Address() + ": " + client.Error() +
                "; events are queued until it is back");
      SetState("not connected to " + client.Address() + ": " + client.Error());
    } catch (const BrokerError& e) {
      if (stop_) break;
      if (e.what() != lastFailure) BridgeLog(std::string(e.what()) + "; events are queued until it answers");
      lastFailure = e.what();
      SetState(std::string("not connected: ") + e.what());
    } catch (const QueueError& e) {
      // A queue error ends this connection attempt and is retried after the same pause.
      BridgeLog(e.what());
    }
    if (!Pause(wait)) break;
    wait = std::min(wait * 2, options_.maxRetryMs);
  }
  SetState("stopped");
}

void Publisher::Serve(BrokerClient& client) {
  // Whatever was in flight on an earlier connection goes out again, from the oldest on.
  inflight_.clear();
  acknowledged_.clear();
  // lastSent_ 0 makes FillWindow start again from the oldest event still queued.
  lastSent_ = 0;
  client.onPublished = [this](int mid) {
    const auto it = inflight_.find(mid);
    // An id not in flight, such as a repeated acknowledgement, is ignored.
    if (it == inflight_.end()) return;
    acknowledged_.push_back(it->second);
    inflight_.erase(it);
  };
  while (!stop_) {
    // Under load acknowledgements leave the queue in batches, one transaction each; when
    // nothing is in flight any more, at once.
    if (acknowledged_.size() >= 128 || inflight_.empty()) RemoveAcknowledged();
    // A publish that throws returns here, so Run treats the connection as lost.
    if (!FillWindow(client)) return;
    if (!client.Service(1000, wake_.Fd())) {
      RemoveAcknowledged();
      return;
    }
    // The wake is drained so the next wait does not return at once for the same signal.
    wake_.Drain();
  }
  // Acknowledgements that arrived before the stop still leave the queue.
  RemoveAcknowledged();
}

bool Publisher::FillWindow(BrokerClient& client) {
  // With a window of 256 and 250 in flight, at most 6 more events are read.
  const int room = options_.window - int(inflight_.size());
  if (room <= 0) return true;
  for (const HubEvent& e : queue_.ReadAfter(lastSent_, room)) {
    try {
      const int mid = client.Publish(EventTopic(options_.document, e), EventDocument(options_.document, e));
      inflight_[mid] = e.seq;
    } catch (const BrokerError&) {
      return false;
    }
    // lastSent_ advances only after a successful publish, so a failed event is sent again on the
    // next connection.
    lastSent_ = e.seq;
  }
  return true;
}

void Publisher::RemoveAcknowledged() {
  if (acknowledged_.empty()) return;
  // Seqs already gone from the queue are skipped by Remove.
  queue_.Remove(acknowledged_);
  acknowledged_.clear();
}

}  // namespace till::bridge
