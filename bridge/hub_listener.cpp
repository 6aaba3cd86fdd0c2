#include "bridge/hub_listener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bridge/bridge_config.h"
#include "bridge/bridge_log.h"
#include "bridge/local_time.h"
#include "common/result_codes.h"
#include "common/ticks.h"

namespace till::bridge {

int ConnectTcp(const std::string& host, uint16_t port, int timeoutMs, int stopFd, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (rc != 0) {
    error = gai_strerror(rc);
    return -1;
  }
  int fd = -1;
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = std::strerror(errno);
      continue;
    }
    if (connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      error = std::strerror(errno);
      close(fd);
      fd = -1;
      continue;
    }
    pollfd p[2] = {{fd, POLLOUT, 0}, {stopFd, POLLIN, 0}};
    const int n = poll(p, 2, timeoutMs);
    int soError = 0;
    socklen_t len = sizeof soError;
    if (n > 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP)) && !(p[1].revents & POLLIN) &&
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0)
      break;
    error = n == 0 ? "no answer in time" : (p[1].revents & POLLIN) ? "stopped" : std::strerror(soError ? soError : errno);
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  if (fd >= 0) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  }
  return fd;
}

HubListener::HubListener(Options options, const std::filesystem::path& queueFile, WakeEvent& stored)
    : options_(std::move(options)), queue_(queueFile, EventQueue::Mode::Durable), stored_(stored) {}

void HubListener::Stop() {
  stop_ = true;
  stopEvent_.Signal();
}

bool HubListener::Pause(int ms) {
  pollfd p{stopEvent_.Fd(), POLLIN, 0};
  poll(&p, 1, ms);
  return !stop_;
}

void HubListener::SetState(const std::string& text) {
  try {
    queue_.SetState("hub", text + " (since " + LocalTimeText(UnixMs()) + ")");
  } catch (const QueueError& e) {
    BridgeLog(e.what());
  }
}

void HubListener::Run() {
  const std::string where = options_.host + ":" + std::to_string(options_.port);
  int wait = options_.retryMs;
  while (!stop_) {
    std::string error;
    const int fd = ConnectTcp(options_.host, options_.port, 10000, stopEvent_.Fd(), error);
    if (stop_) {
      if (fd >= 0) close(fd);
      break;
    }
    if (fd < 0) {
      if (error != lastFailure_) BridgeLog("Cannot connect to Tillhub " + where + ": " + error);
      lastFailure_ = error;
      SetState("not connected to " + where + ": " + error);
      if (!Pause(wait)) break;
      wait = std::min(wait * 2, options_.maxRetryMs);
      continue;
    }
    lastFailure_.clear();
    BridgeLog("Connected to Tillhub " + where + ", registering as listener of ECRs " + EcrListText(options_.ecrs));
    const Outcome outcome = Serve(fd);
    close(fd);
    if (outcome == Outcome::Stopped) break;
    if (outcome == Outcome::Refused) {
      SetState("refused by " + where + ": wrong listener password");
      if (!Pause(options_.refusedRetryMs)) break;
      continue;
    }
    BridgeLog("Connection to Tillhub " + where + " lost; reconnecting");
    SetState("not connected to " + where + ": connection lost");
    wait = options_.retryMs;
    if (!Pause(wait)) break;
  }
  SetState("stopped");
}

HubListener::Outcome HubListener::Serve(int fd) {
  // Every registration in one write; the answers come in the same order.
  std::string requests;
  for (uint8_t ecr : options_.ecrs)
    requests += FrameMessage(BuildMessage(kSetListener, kCmdTake, ecr, 0, {}, options_.password));
  std::size_t sent = 0;
  answered_ = registered_ = 0;
  MessageFramer framer;
  std::vector<HubEvent> events;
  char buffer[65536];
  while (!stop_) {
    pollfd p[2] = {{fd, short(POLLIN | (sent < requests.size() ? POLLOUT : 0)), 0}, {stopEvent_.Fd(), POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Outcome::Lost;
    }
    if (p[1].revents & POLLIN) return Outcome::Stopped;
    if (p[0].revents & POLLOUT) {
      const ssize_t n = send(fd, requests.data() + sent, requests.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return Outcome::Lost;
      if (n > 0) sent += std::size_t(n);
    }
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n == 0) return Outcome::Lost;
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return Outcome::Lost;
    }
    // Every whole message of this read; the events among them are stored in one transaction.
    const int64_t now = UnixMs();
    framer.Feed(std::string_view(buffer, std::size_t(n)));
    bool refused = false;
    while (auto raw = framer.Next()) {
      if (auto m = ParseMessage(*raw)) {
        const std::size_t before = events.size();
        Handle(*m, events, refused);
        for (std::size_t i = before; i < events.size(); ++i) events[i].timeMs = now;
      }
    }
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
      dropped_ += result.dropped;
      if (!full_)
        BridgeLog("Queue full: it holds " + std::to_string(options_.queueLimit) +
                  " events (QueueLimit); new events are dropped until the broker takes some");
      full_ = true;
    } else if (full_) {
      BridgeLog("Queue has room again; " + std::to_string(dropped_) + " events were dropped while it was full");
      full_ = false;
      dropped_ = 0;
    }
    if (result.stored > 0) stored_.Signal();
  } catch (const QueueError& e) {
    BridgeLog(std::string(e.what()) + "; " + std::to_string(events.size()) + " events lost");
  }
  events.clear();
}

}  // namespace till::bridge
