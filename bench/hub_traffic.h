#pragma once
// Line traffic of selling ECRs for the whole-server benchmarks: clients on raw sockets that
// count what the server sends them, a feeder that makes the simulated ECRs sell at a fixed
// share of their takes, and the measured poll cycle of one phase.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/hub_rig.h"
#include "common/client_message.h"
#include "sim/sales_script.h"

namespace till::bench {
using namespace till::sim;

inline constexpr int kOnLineEvery = 2;  // takes per OnLine message of one ECR

// Clients of the server on raw sockets. Each joins with one request whose answer is awaited;
// after Start one thread reads every connection and counts what the server sends.
class Crowd {
 public:
  explicit Crowd(uint16_t port) : port_(port) {}
  ~Crowd() {
    Stop();
    for (Conn& c : conns_) close(c.fd);
  }
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // A new connection; only while stopped.
  std::size_t Connect() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      const int err = errno;
      close(fd);
      throw std::runtime_error(std::string("connect: ") + std::strerror(err));
    }
    conns_.push_back({fd, {}});
    return conns_.size() - 1;
  }

  // Sends a request on connection i and returns the answer's code; only while stopped.
  int Ask(std::size_t i, uint8_t set, uint8_t cmd, uint8_t ecr, const std::string& text) {
    Conn& c = conns_[i];
    const std::string framed = FrameMessage(BuildMessage(set, cmd, ecr, 0, {}, text));
    if (send(c.fd, framed.data(), framed.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(framed.size())) {
      throw std::runtime_error(std::string("send: ") + std::strerror(errno));
    }
    const int64_t deadline = TickMs() + 5000;
    while (true) {
      if (auto m = c.framer.Next()) {
        if (const auto msg = ParseMessage(*m)) return msg->Code;
        continue;  // shorter than a header: nothing to answer with
      }
      const int64_t left = deadline - TickMs();
      if (left <= 0) throw std::runtime_error("no answer from the server");
      pollfd p{c.fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      if (!ReadSome(c)) throw std::runtime_error("the server closed a connection");
    }
  }

  // A new connection that takes SET 1 of every ECR given, as a shop's sales application does;
  // only while stopped.
  std::size_t SalesClient(const std::vector<int>& ecrs) {
    const std::size_t sales = Connect();
    for (int n : ecrs) {
      if (Ask(sales, 1, 1, static_cast<uint8_t>(n), "") != 0) {
        throw std::runtime_error("the take of SET 1 of ECR " + std::to_string(n) + " failed");
      }
    }
    return sales;
  }

  void Start() {
    stop_ = false;
    thread_ = std::thread([this] { Drain(); });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  std::size_t Size() const { return conns_.size(); }
  uint64_t Notifications() const { return notifications_; }  // SET 1, to the sales client
  uint64_t Copies() const { return copies_; }                // SET 254, to the listeners
  uint64_t Closed() const { return closed_; }

 private:
  struct Conn {
    int fd;
    MessageFramer framer;
  };

  static bool ReadSome(Conn& c) {
    char buf[4096];
    const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    c.framer.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
  }

  void Drain() {
    std::vector<pollfd> fds;
    for (const Conn& c : conns_) fds.push_back({c.fd, POLLIN, 0});
    std::vector<bool> open(conns_.size(), true);
    while (!stop_) {
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!open[i] || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (!ReadSome(conns_[i])) {
          open[i] = false;
          fds[i].fd = -1;
          ++closed_;
          continue;
        }
        while (auto m = conns_[i].framer.Next()) {
          const auto msg = ParseMessage(*m);
          if (!msg || msg->Cmd < 128) continue;
          if (msg->SetNo == 1) ++notifications_;
          if (msg->SetNo == 254) ++copies_;
        }
      }
    }
  }

  uint16_t port_;
  std::vector<Conn> conns_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> notifications_{0};
  std::atomic<uint64_t> copies_{0};
  std::atomic<uint64_t> closed_{0};
};

// Keeps ECRs 1..ecrs answering every kOnLineEvery-th take with an OnLine item sale.
class Feeder {
 public:
  Feeder(EcrSimulator& sim, int ecrs) : sim_(sim), ecrs_(ecrs) {
    for (int n = 1; n <= ecrs_; ++n) scripts_.emplace(n, SalesScript(static_cast<uint32_t>(n)));
  }
  int Ecrs() const { return ecrs_; }
  void Step(const LineTrace& trace) {
    for (int n = 1; n <= ecrs_; ++n) {
      const uint64_t takes = trace.takes[static_cast<std::size_t>(n)];
      if (takes < nextAt_[static_cast<std::size_t>(n)] || sim_.OnLineQueued(n) != 0) continue;
      sim_.QueueOnLine(n, scripts_.at(n).Message('0', HubRig::SerialOf(n), sim_.Ecr(n)->execMark));
      nextAt_[static_cast<std::size_t>(n)] = takes + kOnLineEvery;
      ++queued_;
    }
  }
  uint64_t Queued() const { return queued_; }

 private:
  EcrSimulator& sim_;
  int ecrs_;
  std::map<int, SalesScript> scripts_;
  std::array<uint64_t, 100> nextAt_{};
  uint64_t queued_ = 0;
};

struct Phase {
  int ecrs = 1;
  double seconds = 0;
  uint64_t takes = 0;  // all ECRs
  uint64_t bytes = 0;
  uint64_t onLine = 0;
  uint64_t notifications = 0;
  uint64_t copies = 0;
  double TakesPerSecondPerEcr() const { return static_cast<double>(takes) / ecrs / seconds; }
  double CycleMs() const { return 1000.0 / TakesPerSecondPerEcr(); }
};

inline uint64_t AllTakes(const LineTrace& t, int ecrs) {
  uint64_t sum = 0;
  for (int n = 1; n <= ecrs; ++n) sum += t.takes[static_cast<std::size_t>(n)];
  return sum;
}

// One phase of the given length, after the traffic pattern has settled.
inline Phase Measure(EcrSimulator& sim, Feeder& feeder, const Crowd& crowd, double seconds) {
  const int ecrs = feeder.Ecrs();
  using Clock = std::chrono::steady_clock;
  // Settle first: every ECR has its traffic pattern going before the clock starts.
  LineTrace start = sim.Trace();
  sim.WaitUntil(
      [&] {
        const LineTrace t = sim.Trace();
        feeder.Step(t);
        return AllTakes(t, ecrs) >= AllTakes(start, ecrs) + 4 * static_cast<uint64_t>(ecrs);
      },
      std::chrono::seconds(10));

  start = sim.Trace();
  const uint64_t queued0 = feeder.Queued();
  const uint64_t notes0 = crowd.Notifications();
  const uint64_t copies0 = crowd.Copies();
  const auto t0 = Clock::now();
  const auto end = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  sim.WaitUntil(
      [&] {
        feeder.Step(sim.Trace());
        return Clock::now() >= end;
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds + 10)));
  const LineTrace stop = sim.Trace();
  Phase p;
  p.ecrs = ecrs;
  p.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  p.takes = AllTakes(stop, ecrs) - AllTakes(start, ecrs);
  p.bytes = stop.bytesFromServer + stop.bytesToServer - start.bytesFromServer - start.bytesToServer;
  p.onLine = feeder.Queued() - queued0;
  p.notifications = crowd.Notifications() - notes0;
  p.copies = crowd.Copies() - copies0;
  return p;
}

}  // namespace till::bench
