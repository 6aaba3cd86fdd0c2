// The poll cycle of tillhubd over 10 paced simulated ECRs at 38400 baud, first with only the
// sales client (SET 1 of every ECR), then with 200 more clients: 20 listeners on each ECR,
// the most the server registers. The figure is the slowdown of the poll cycle that the
// crowd causes; target within 5 %.
//
// Both phases carry the same line traffic, so that only the crowd differs: every ECR answers
// every other take with an OnLine item sale (a notification to SET 1 and a copy to each of
// its listeners) and the takes between with its poll block. The cycle is measured from the
// simulator's count of take frames per ECR; the line bytes per take are printed as well, to
// show that the traffic was the same.
//
// Usage: hub_listeners [seconds per phase]   (default 15)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/hub_rig.h"
#include "common/client_message.h"
#include "sim/sales_script.h"

namespace till::bench {
namespace {

constexpr uint32_t kSpeed = 38400;
constexpr int kEcrs = 10;
constexpr int kListenersPerEcr = 20;
constexpr int kOnLineEvery = 2;  // takes per OnLine message of one ECR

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

// Keeps every ECR answering every kOnLineEvery-th take with an OnLine item sale.
class Feeder {
 public:
  explicit Feeder(EcrSimulator& sim) : sim_(sim) {
    for (int n = 1; n <= kEcrs; ++n) scripts_.emplace(n, SalesScript(static_cast<uint32_t>(n)));
  }
  void Step(const LineTrace& trace) {
    for (int n = 1; n <= kEcrs; ++n) {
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
  std::map<int, SalesScript> scripts_;
  std::array<uint64_t, 100> nextAt_{};
  uint64_t queued_ = 0;
};

struct Phase {
  double seconds = 0;
  uint64_t takes = 0;  // all ECRs
  uint64_t bytes = 0;
  uint64_t onLine = 0;
  uint64_t notifications = 0;
  uint64_t copies = 0;
  double TakesPerSecondPerEcr() const { return static_cast<double>(takes) / kEcrs / seconds; }
  double CycleMs() const { return 1000.0 / TakesPerSecondPerEcr(); }
};

uint64_t AllTakes(const LineTrace& t) {
  uint64_t sum = 0;
  for (int n = 1; n <= kEcrs; ++n) sum += t.takes[static_cast<std::size_t>(n)];
  return sum;
}

Phase Measure(EcrSimulator& sim, Feeder& feeder, const Crowd& crowd, double seconds) {
  using Clock = std::chrono::steady_clock;
  // Settle first: every ECR has its traffic pattern going before the clock starts.
  LineTrace start = sim.Trace();
  sim.WaitUntil(
      [&] {
        const LineTrace t = sim.Trace();
        feeder.Step(t);
        return AllTakes(t) >= AllTakes(start) + 4 * kEcrs;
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
  p.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  p.takes = AllTakes(stop) - AllTakes(start);
  p.bytes = stop.bytesFromServer + stop.bytesToServer - start.bytesFromServer - start.bytesToServer;
  p.onLine = feeder.Queued() - queued0;
  p.notifications = crowd.Notifications() - notes0;
  p.copies = crowd.Copies() - copies0;
  return p;
}

void Print(const char* name, const Phase& p) {
  std::printf("  %-22s %5.2f takes/s per ECR, poll cycle %6.1f ms, %5.1f line bytes per take;"
              " %llu OnLine sent, %llu notifications, %llu listener copies received\n",
              name, p.TakesPerSecondPerEcr(), p.CycleMs(), static_cast<double>(p.bytes) / static_cast<double>(p.takes),
              static_cast<unsigned long long>(p.onLine), static_cast<unsigned long long>(p.notifications),
              static_cast<unsigned long long>(p.copies));
}

int Run(double seconds) {
  std::vector<int> ecrs;
  for (int n = 1; n <= kEcrs; ++n) ecrs.push_back(n);
  HubRig rig(kSpeed, true, ecrs, false);
  Crowd crowd(rig.port);

  const std::size_t sales = crowd.Connect();
  for (int n : ecrs) {
    if (crowd.Ask(sales, 1, 1, static_cast<uint8_t>(n), "") != 0) throw std::runtime_error("the take of SET 1 failed");
  }
  Feeder feeder(rig.sim);
  crowd.Start();
  const Phase alone = Measure(rig.sim, feeder, crowd, seconds);
  crowd.Stop();

  for (int n : ecrs) {
    for (int k = 0; k < kListenersPerEcr; ++k) {
      const std::size_t c = crowd.Connect();
      if (crowd.Ask(c, 254, 1, static_cast<uint8_t>(n), "") != 0) {
        throw std::runtime_error("listener registration " + std::to_string(k + 1) + " on ECR " + std::to_string(n) +
                                 " refused");
      }
    }
  }
  crowd.Start();
  const Phase crowded = Measure(rig.sim, feeder, crowd, seconds);
  crowd.Stop();

  const double slowdown = crowded.CycleMs() / alone.CycleMs() - 1.0;
  std::printf("hub_listeners: %d paced ECRs at %u baud polled by tillhubd, an OnLine item sale every %d takes"
              " per ECR, %.0f s per phase\n",
              kEcrs, kSpeed, kOnLineEvery, seconds);
  Print("sales client only:", alone);
  Print("+ 200 listeners:", crowded);
  std::printf("  expected copies in the second phase: %d per notification; received %.2f per notification\n",
              kListenersPerEcr,
              crowded.notifications ? static_cast<double>(crowded.copies) / static_cast<double>(crowded.notifications) : 0.0);
  std::printf("  slowdown of the poll cycle with %zu clients: %+.2f %%   target <= 5 %%: %s\n", crowd.Size(),
              slowdown * 100.0, slowdown <= 0.05 ? "met" : "MISSED");
  if (crowd.Closed() != 0) {
    std::printf("  WARNING: the server closed %llu client connections\n", static_cast<unsigned long long>(crowd.Closed()));
  }
  std::printf("RESULT slowdown_pct=%.2f closed=%llu\n", slowdown * 100.0, static_cast<unsigned long long>(crowd.Closed()));
  return 0;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: hub_listeners [seconds per phase]\n");
    return 2;
  }
  try {
    return till::bench::Run(seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hub_listeners: %s\n", e.what());
    return 1;
  }
}
