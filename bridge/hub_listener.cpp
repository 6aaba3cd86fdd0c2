/*
 * Runs the connection to Tillhub for the bridge. Run loops over connect, Serve and close, waiting
 * with a doubling pause after failed connects. Serve sends one listener registration per
 * configured ECR and reads from the socket. It cuts what it reads into whole messages and passes
 * each to Handle, which turns listener copies into HubEvents and counts the registration answers.
 * Store appends each read's events to the Durable queue in one call and signals stored_.
 * Connection state goes to the queue's "hub" key for the status command. stop_ and stopEvent_ let
 * Stop, from another thread, cut short the connect, the pauses and the read loop.
 */
#include "bridge/hub_listener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bridge/bridge_config.h"
#include "bridge/bridge_log.h"
#include "bridge/local_time.h"
#include "common/result_codes.h"
#include "common/socket_posix.h"
#include "common/ticks.h"

namespace till::bridge {

HubListener::HubListener(Options options, const std::filesystem::path& queueFile, WakeEvent& stored)
    : options_(std::move(options)), queue_(queueFile, EventQueue::Mode::Durable), stored_(stored) {}

void HubListener::Stop() {
  // stop_ is set before the signal, so the woken thread sees it.
  stop_ = true;
  stopEvent_.Signal();
}

bool HubListener::Pause(int ms) {
  WaitSocket(-1, false, stopEvent_.Fd(), ms);
  // A wait ended by Stop returns false, which callers use to leave Run.
  return !stop_;
}

void HubListener::SetState(const std::string& text) {
  // A failure to write the status is only logged, so it never ends the listener.
  try {
    queue_.SetState("hub", text + " (since " + LocalTimeText(UnixMs()) + ")");
  } catch (const QueueError& e) {
    BridgeLog(e.what());
  }
}

void HubListener::Run() {
  const std::string where = options_.host + ":" + std::to_string(options_.port);
  // With retryMs 500 and maxRetryMs 5000, failed connects wait 500, 1000, 2000, 4000, 5000, 5000
  // ms.
  int wait = options_.retryMs;
  while (!stop_) {
    std::string error;
    const int fd = ConnectTcp(options_.host, options_.port, 10000, stopEvent_.Fd(), error);
    // ConnectTcp also watches the stop event, so it may return after Stop with or without a
    // socket.
    if (stop_) {
      if (fd >= 0) CloseSocket(fd);
      break;
    }
    if (fd < 0) {
      // lastFailure_ keeps a repeating error to one log line until the text changes or a connect
      // succeeds.
      if (error != lastFailure_) BridgeLog("Cannot connect to Tillhub " + where + ": " + error);
      lastFailure_ = error;
      SetState("not connected to " + where + ": " + error);
      if (!Pause(wait)) break;
      wait = std::min(wait * 2, options_.maxRetryMs);
      continue;
    }
    lastFailure_.clear();
    BridgeLog("Connected to Tillhub " + where + ", registering as listener of ECRs " +
              EcrListText(options_.ecrs));
    const Outcome outcome = Serve(fd);
    CloseSocket(fd);
    if (outcome == Outcome::Stopped) break;
    if (outcome == Outcome::Refused) {
      SetState("refused by " + where + ": wrong listener password");
      if (!Pause(options_.refusedRetryMs)) break;
      continue;
    }
    BridgeLog("Connection to Tillhub " + where + " lost; reconnecting");
    SetState("not connected to " + where + ": connection lost");
    // The backoff starts again from retryMs after a connection that was served and lost.
    wait = options_.retryMs;
    if (!Pause(wait)) break;
  }
  SetState("stopped");
}

HubListener::Outcome HubListener::Serve(int fd) {
  // Every registration in one write; the answers come in the same order.
  std::string requests;
  // Every request is built before any is sent; sent counts the bytes of it already written.
  for (uint8_t ecr : options_.ecrs)
    requests += FrameMessage(BuildMessage(kSetListener, kCmdTake, ecr, 0, {}, options_.password));
  std::size_t sent = 0;
  answered_ = registered_ = 0;
  MessageFramer framer;
  std::vector<HubEvent> events;
  char buffer[65536];
  while (!stop_) {
    // Write readiness is asked for only while part of the requests is unsent.
    const SocketReady ready = WaitSocket(fd, sent < requests.size(), stopEvent_.Fd(), -1);
    if (ready.error == EINTR) continue;
    if (ready.error != 0) return Outcome::Lost;
    if (ready.woken) return Outcome::Stopped;
    if (ready.writable) {
      const long n = SendSome(fd, requests.data() + sent, requests.size() - sent, false);
      // A partial write just advances sent; EAGAIN and EINTR are retried at the next readiness.
      if (n < 0 && errno != EAGAIN && errno != EINTR) return Outcome::Lost;
      if (n > 0) sent += std::size_t(n);
    }
    if (!ready.readable) continue;
    const long n = ReceiveSome(fd, buffer, sizeof buffer);
    if (n == 0) return Outcome::Lost;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return Outcome::Lost;
    }
    // Every whole message of this read; the events among them are stored in one transaction.
    const int64_t now = UnixMs();
    // The framer keeps a message cut off at the end of one read until the next read completes it.
    framer.Feed(std::string_view(buffer, std::size_t(n)));
    bool refused = false;
    while (auto raw = framer.Next()) {
      if (auto m = ParseMessage(*raw)) {
        const std::size_t before = events.size();
        Handle(*m, events, refused);
        // Each event is stamped after Handle adds it, all with the time taken just after this
        // read.
        for (std::size_t i = before; i < events.size(); ++i) events[i].timeMs = now;
      }
    }
    // Events that came in the same read as a refusal are still stored before the connection ends.
    Store(events);
    if (refused) return Outcome::Refused;
  }
  return Outcome::Stopped;
}

void HubListener::Handle(const ClientMessage& m, std::vector<HubEvent>& events, bool& refused) {
  if (m.SetNo != kSetListener) return;
  if (m.Cmd == kCodeListenerCopy) {
    // Extra holds "set;code;" of the message the listener gets a copy of.
    HubEvent e;
    e.ecr = m.EcrNo;
    const std::size_t semi = m.Extra.find(';');
    try {
      // For Extra "2;17;" the set is 2 and the code 17, since stoi stops at the ';'; text that is
      // not a number throws, and the copy is logged and skipped.
      e.set = uint8_t(std::stoi(m.Extra.substr(0, semi)));
      e.code = uint8_t(std::stoi(m.Extra.substr(semi + 1)));
    } catch (const std::exception&) {
      BridgeLog("Listener copy of ECR " + std::to_string(m.EcrNo) + " without SET and code: " + m.Extra);
      return;
    }
    e.text = m.Text;
    events.push_back(std::move(e));
    return;
  }
  if (m.Cmd != kCmdTake) return;
  // Answers to the take command are the registration replies, one for each request Serve sent.
  ++answered_;
  if (m.Code == rcNoError) {
    ++registered_;
  } else if (m.Code == rcWrongPassword) {
    if (!refused) BridgeLog("Tillhub refused the listener password (" + ClientResultText(m.Code) + ")");
    refused = true;
  } else {
    BridgeLog("Tillhub refused the listener of ECR " + std::to_string(m.EcrNo) + ": code " +
              std::to_string(m.Code) + " " + ClientResultText(m.Code));
  }
  // registered_ can be below the number of ECRs when some were refused with another code.
  if (answered_ == options_.ecrs.size() && !refused) {
    const std::string where = options_.host + ":" + std::to_string(options_.port);
    BridgeLog("Listening to " + std::to_string(registered_) + " ECRs on Tillhub " + where);
    SetState("listening to " + std::to_string(registered_) + " ECRs on " + where);
  }
}

void HubListener::Store(std::vector<HubEvent>& events) {
  if (events.empty()) return;
  try {
    const auto result = queue_.Append(events, options_.queueLimit);
    if (result.dropped > 0) {
      // dropped_ and full_ limit logging to the moment the queue fills and the moment it has room
      // again; batches dropping 2, 3 and 1 events give one "Queue full" line and then "6 events
      // were dropped".
      dropped_ += result.dropped;
      if (!full_)
        BridgeLog("Queue full: it holds " + std::to_string(options_.queueLimit) +
                  " events (QueueLimit); new events are dropped until the broker takes some");
      full_ = true;
    } else if (full_) {
      BridgeLog("Queue has room again; " + std::to_string(dropped_) +
                " events were dropped while it was full");
      full_ = false;
      dropped_ = 0;
    }
    if (result.stored > 0) stored_.Signal();
  } catch (const QueueError& e) {
    // Append rolls the whole batch back on error, so every event of it is counted as lost.
    BridgeLog(std::string(e.what()) + "; " + std::to_string(events.size()) + " events lost");
  }
  // The vector is emptied in every case, so the next read starts a new batch.
  events.clear();
}

}  // namespace till::bridge
