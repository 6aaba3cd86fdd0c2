// tillhub-bridge between tillhubd and Debian's mosquitto on loopback, in three phases:
//  1. latency: a shop of 20 selling simulated ECRs; for every event, the time from the copy a
//     plain listener gets from tillhubd to the message a subscriber gets from the broker (the
//     bridge registers first, so it has the same copy no later). Targets: median < 5 ms,
//     p99 < 50 ms.
//  2. throughput: a flood source (a stand-in for tillhubd in this process that sends listener
//     copies as fast as the bridge reads them) to a second bridge; events per second from the
//     first sent to the last received. Target: >= 2000/s.
//  3. outage: the flood source sends steadily while the broker is stopped for a while and
//     started again; afterwards every event must have arrived exactly once by event id, and in
//     order per ECR.
//
// Usage: bridge_mqtt [outage seconds] [flood events] [shop seconds]   (default 60 20000 20)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/hub_rig.h"
#include "bench/stats.h"
#include "bridge/broker_client.h"
#include "common/client_message.h"
#include "common/fields.h"
#include "sim/shop.h"
#include "support/mqtt_broker.h"

namespace till::bench {
using namespace till::bridge;
using namespace till::sim;
namespace {

// ECR numbers run from 1 to kEcrs in every part of this benchmark: the bridge's INI range, the
// desk's registrations, and FloodHub's round robin and registration count.
constexpr int kEcrs = 20;

// Writes the bridge's INI into home and starts tillhub-bridge on it. The returned child process
// belongs to the caller, who stops it with SIGTERM once the measurement is done.
std::unique_ptr<test::ChildProcess> StartBridge(const std::filesystem::path& home, uint16_t hubPort,
                                                uint16_t brokerPort, const std::string& shop) {
  std::filesystem::create_directories(home);
  // With hubPort 40000, brokerPort 1883 and shop "shop20", this gives ECRs=1-20, Port=40000 under
  // [Tillhub], Port=1883 under [Broker] and Shop=shop20. Shop is also the second level of the
  // topics the subscribers match.
  test::WriteFile(home / "tillhub-bridge.INI",
                  "[Tillhub]\nHost=127.0.0.1\nPort=" + std::to_string(hubPort) + "\nECRs=1-" +
                      std::to_string(kEcrs) + "\n[Broker]\nHost=127.0.0.1\nPort=" +
                      std::to_string(brokerPort) + "\nTLS=0\n[Bridge]\nShop=" + shop + "\n");
  auto bridge = std::make_unique<test::ChildProcess>("tillhub-bridge",
                                                     std::vector<std::string>{"--home", home.string()});
  // Both lines must appear within 10 s; if not, the child's output goes into the exception text.
  if (!bridge->WaitForLines({"Listening to", "Connected to the broker"}, 10000))
    throw std::runtime_error("tillhub-bridge did not start:\n" + bridge->Output());
  return bridge;
}

// The shop's own client on tillhubd: SETs 1, 9 and 11 of every ECR with their questions
// answered at once, and a listener that notes when each copy arrives.
class ShopDesk {
 public:
  // The registrations go out before the reader thread starts. Their answers are read later by Run,
  // which matches neither of its cases for them and drops them.
  explicit ShopDesk(uint16_t port) : client_(port) {
    for (int n = 1; n <= kEcrs; ++n) {
      client_.Send(254, 1, uint8_t(n));
      for (uint8_t set : {1, 9, 11}) client_.Send(set, 1, uint8_t(n));
    }
    thread_ = std::thread([this] { Run(); });
  }
  // Run checks stop_ only after each Next(100) returns, so the join can wait up to about 100 ms.
  ~ShopDesk() {
    stop_ = true;
    thread_.join();
  }
  // (ecr, text) -> arrival times, in order.
  std::map<std::pair<int, std::string>, std::vector<int64_t>> Copies() const {
    std::lock_guard guard(lock_);
    // Returns a copy taken under the lock, so MeasureShop can consume entries while Run keeps
    // adding.
    return copies_;
  }
  uint64_t Count() const { return count_; }

 private:
  void Run() {
    while (!stop_) {
      // Next waits at most 100 ms; an empty result just loops back to the stop_ check.
      const auto m = client_.Next(100);
      if (!m) continue;
      if (m->SetNo == 254 && m->Cmd == 128) {
        const int64_t now = test::TickUs();
        std::lock_guard guard(lock_);
        // The same ECR and text can recur, so arrival times are appended in order. MeasureShop
        // pairs each MQTT message with the earliest time still unused.
        copies_[{m->EcrNo, m->Text}].push_back(now);
        ++count_;
      } else if ((m->SetNo == 1 && (m->Cmd == 129 || m->Cmd == 132 || m->Cmd == 144 || m->Cmd == 145)) ||
                 (m->SetNo == 9 && m->Cmd >= 128 && m->Cmd <= 131) || (m->SetNo == 11 && m->Cmd == 128)) {
        // Each question is answered at once with code 4 and "1;", on the SET and ECR it came from.
        client_.Send(m->SetNo, 4, m->EcrNo, "1;");
      }
    }
  }
  test::HubClient client_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> count_{0};
  // Guards copies_ only; count_ is atomic and read without it. It is mutable so that Copies()
  // const can lock.
  mutable std::mutex lock_;
  std::map<std::pair<int, std::string>, std::vector<int64_t>> copies_;
  std::thread thread_;
};

// Stands in for tillhubd: takes one listener, answers its registrations, and sends item copies
// numbered per ECR (field 8) as fast as the socket takes them, or at a rate.
class FloodHub {
 public:
  // sin_port stays 0, so the kernel picks a free loopback port and getsockname reads it back. The
  // Accept thread then serves exactly one connection.
  FloodHub() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 4) != 0)
      throw std::runtime_error("flood source: cannot listen");
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Accept(); });
  }
  // Shutting down the listening socket makes a blocked accept4 return on Linux, so the join does
  // not wait for a bridge that never connected.
  ~FloodHub() {
    shutdown(listen_, SHUT_RDWR);
    thread_.join();
    close(listen_);
    if (client_ >= 0) close(client_);
  }
  uint16_t Port() const { return port_; }
  // Polls the atomic registered_ every 10 ms until all kEcrs registrations have been answered or
  // ms has passed.
  bool WaitRegistered(int ms) {
    const int64_t deadline = TickMs() + ms;
    while (registered_ < kEcrs) {
      if (TickMs() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // Sends `count` events, round robin over the ECRs; perSecond 0: as fast as possible.
  void Send(uint64_t count, double perSecond) {
    const int64_t start = test::TickUs();
    std::string batch;
    for (uint64_t i = 0; i < count; ++i) {
      // The ECR follows sent_, so the round robin carries on across calls: with sent_ at 23 the
      // next event goes to ECR 4.
      const int ecr = int(sent_ % kEcrs) + 1;
      // k counts from 1 for each ECR over all Send calls. It is written twice in the text, and
      // MeasureFlood reads it back with GetField(text, 8).
      const uint64_t k = ++perEcr_[ecr];
      const std::string text = std::to_string(10000000 + ecr) + ";1;7;1000;1.29;1;1;" + std::to_string(k) +
                               ";" + std::to_string(k) + ";1;";
      batch += FrameMessage(BuildMessage(254, kCodeListenerCopy, uint8_t(ecr), 0, "1;134;", text));
      ++sent_;
      if (perSecond > 0) {
        Write(batch);
        batch.clear();
        // Paced sending: event i is due at start + (i+1)/perSecond. At 500/s, i = 9 is due 20000
        // µs after start. A late event does not sleep, so the sender catches up.
        const int64_t due = start + int64_t(double(i + 1) * 1e6 / perSecond);
        const int64_t wait = due - test::TickUs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
      } else if (batch.size() > 16384) {
        Write(batch);
        batch.clear();
      }
    }
    // Sends what is left of an unpaced batch. In paced mode the batch is already empty.
    Write(batch);
  }
  uint64_t Sent() const { return sent_; }

 private:
  // Loops over partial sends. With MSG_NOSIGNAL a closed peer comes back as an error instead of
  // SIGPIPE, and the method throws.
  void Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(client_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) throw std::runtime_error("flood source: the bridge went away");
      done += std::size_t(n);
    }
  }
  void Accept() {
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // client_ is set before the first increment of the atomic registered_, so a Send made after
    // WaitRegistered sees this descriptor.
    client_ = fd;
    MessageFramer framer;
    char buffer[4096];
    // Reads only until kEcrs registrations have been answered, then returns. The socket stays open
    // for Send, and nothing after that is read.
    while (registered_ < kEcrs) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      framer.Feed(std::string_view(buffer, std::size_t(n)));
      while (auto raw = framer.Next()) {
        const auto m = ParseMessage(*raw);
        // Every SET 254 code 1 message counts toward registered_, a repeat for the same ECR
        // included.
        if (!m || m->SetNo != 254 || m->Cmd != 1) continue;
        const std::string answer = FrameMessage(BuildMessage(254, 1, m->EcrNo, 0, {}, {}));
        if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) <= 0) return;
        ++registered_;
      }
    }
  }

  int listen_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> registered_{0};
  std::thread thread_;
  std::map<int, uint64_t> perEcr_;
  uint64_t sent_ = 0;
};

bool WaitFor(const std::function<bool()>& condition, int ms) { return test::WaitFor(condition, ms); }

struct Latency {
  double medianMs = 0, p99Ms = 0;
  std::size_t events = 0, unmatched = 0;
};

Latency MeasureShop(const std::filesystem::path& dir, test::MosquittoBroker& broker, int seconds) {
  std::vector<int> ecrs;
  for (int n = 1; n <= kEcrs; ++n) ecrs.push_back(n);
  // 38400 baud, unpaced, no byte log.
  HubRig rig(38400, false, ecrs, false);
  // The subscriber connects before the bridge starts, so it is already subscribed when the bridge
  // publishes its first message.
  test::Subscriber subscriber(broker.Port(), "tillhub/shop20/#", "bench-latency");
  auto bridge = StartBridge(dir / "shop-bridge", rig.port, broker.Port(), "shop20");
  ShopDesk desk(rig.port);
  Shop::Options o;
  o.interval = std::chrono::milliseconds(100);
  o.seed = 20;
  o.answerWait = std::chrono::milliseconds(300);
  o.takeWait = std::chrono::milliseconds(300);
  Shop shop(rig.sim, o);
  for (int n : ecrs) shop.AddEcr(n);
  shop.Start();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  shop.Stop();
  (void)WaitFor([&] { return subscriber.Distinct() >= desk.Count(); }, 10000);
  bridge->Stop(SIGTERM);

  auto copies = desk.Copies();
  std::vector<double> ms;
  Latency l;
  std::set<std::string> seen;
  // Repeats of an event_id are skipped. For example, a desk copy at 1,000,000 µs and its message
  // at 1,003,200 µs give 3.2 ms.
  for (const auto& r : subscriber.Messages()) {
    if (!seen.insert(r.doc["event_id"].get<std::string>()).second) continue;
    auto it = copies.find({r.doc["ecr"].get<int>(), r.doc["text"].get<std::string>()});
    // Unmatched when the ECR and text were never copied to the desk, or when all of their arrival
    // times are already used.
    if (it == copies.end() || it->second.empty()) {
      ++l.unmatched;
      continue;
    }
    ms.push_back(double(r.atUs - it->second.front()) / 1000.0);
    it->second.erase(it->second.begin());
  }
  l.events = ms.size();
  l.medianMs = Quantile(ms, 0.5);
  l.p99Ms = Quantile(ms, 0.99);
  return l;
}

struct Outage {
  uint64_t sent = 0, distinct = 0, duplicates = 0, lost = 0, outOfOrder = 0;
  double throughput = 0;
};

Outage MeasureFlood(const std::filesystem::path& dir, test::MosquittoBroker& broker, uint64_t floodEvents,
                    int outageSeconds) {
  Outage o;
  FloodHub flood;
  test::Subscriber subscriber(broker.Port(), "tillhub/flood/#", "bench-flood");
  auto bridge = StartBridge(dir / "flood-bridge", flood.Port(), broker.Port(), "flood");
  if (!flood.WaitRegistered(10000))
    throw std::runtime_error("the bridge did not register with the flood source");

  // Throughput.
  const int64_t start = test::TickUs();
  // perSecond 0 sends as fast as the socket takes the events.
  flood.Send(floodEvents, 0);
  if (!WaitFor([&] { return subscriber.Distinct() >= floodEvents; }, 120000))
    std::fprintf(stderr, "flood: only %zu of %llu arrived\n", subscriber.Distinct(),
                 (unsigned long long)floodEvents);
  int64_t last = start;
  for (const auto& r : subscriber.Messages()) last = std::max(last, r.atUs);
  // Arrivals over the span from the first send to the latest arrival. 20000 events with the last
  // one 8 s after start give 2500/s.
  o.throughput = double(subscriber.Distinct()) / (double(last - start) / 1e6);

  // Outage: a steady 500 events/s; the broker is away in the middle.
  constexpr double kRate = 500;
  // 3 s at 500/s is 1500 events before the stop, 500 × outageSeconds during it and 1500 after. The
  // paced Send blocks for that long, which is how long the broker stays away.
  flood.Send(uint64_t(kRate * 3), kRate);
  if (broker.Stop() != 0) throw std::runtime_error("mosquitto did not stop cleanly");
  std::printf("broker stopped for %d s\n", outageSeconds);
  std::fflush(stdout);
  flood.Send(uint64_t(kRate * outageSeconds), kRate);
  broker.Start();
  flood.Send(uint64_t(kRate * 3), kRate);
  // Counts every event sent, those of the throughput phase included: with the defaults, 20000 +
  // 1500 + 30000 + 1500 = 53000.
  o.sent = flood.Sent();
  (void)WaitFor([&] { return subscriber.Distinct() >= o.sent; }, 120000);
  bridge->Stop(SIGTERM);

  const auto messages = subscriber.Messages();
  std::set<std::string> ids;
  std::map<int, uint64_t> next;
  for (const auto& r : messages) {
    if (!ids.insert(r.doc["event_id"].get<std::string>()).second) {
      ++o.duplicates;
      continue;
    }
    const int ecr = r.doc["ecr"];
    const uint64_t k = std::stoull(GetField(r.doc["text"].get<std::string>(), 8));
    // next[ecr] moves on by one for each distinct message. If k = 5 is missing, message 6 is
    // compared with 5, and every later message of that ECR also counts.
    if (k != ++next[ecr]) ++o.outOfOrder;
  }
  o.distinct = ids.size();
  // Lost is sent minus distinct, and never less than zero.
  o.lost = o.sent > o.distinct ? o.sent - o.distinct : 0;
  return o;
}

}  // namespace
}  // namespace till::bench

int main(int argc, char** argv) {
  using namespace till::bench;
  // Arguments are taken as given with atoi and strtoull.
  const int outageSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const uint64_t floodEvents = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20000;
  const int shopSeconds = argc > 3 ? std::atoi(argv[3]) : 20;
  try {
    FindServerProgram();
    till::bridge::MosquittoLibrary library;
    till::test::TempDir dir;
    // One broker serves both measurements; MeasureFlood stops it and starts it again.
    till::test::MosquittoBroker broker(dir.path() / "broker");
    broker.Start();
    const Latency l = MeasureShop(dir.path(), broker, shopSeconds);
    std::printf("shop of %d ECRs, %d s: %zu events, latency median %.2f ms, p99 %.2f ms (%zu unmatched)\n",
                kEcrs, shopSeconds, l.events, l.medianMs, l.p99Ms, l.unmatched);
    const Outage o = MeasureFlood(dir.path(), broker, floodEvents, outageSeconds);
    std::printf("flood: %llu events, %.0f events/s\n", (unsigned long long)floodEvents, o.throughput);
    std::printf(
        "broker away %d s: %llu sent, %llu arrived once, %llu repeats, %llu lost, %llu out of order\n",
        outageSeconds, (unsigned long long)o.sent, (unsigned long long)o.distinct,
        (unsigned long long)o.duplicates, (unsigned long long)o.lost, (unsigned long long)o.outOfOrder);
    // All figures on one line so that scripts can read them.
    std::printf(
        "RESULT latency_median_ms=%.3f latency_p99_ms=%.3f shop_events=%zu throughput_eps=%.0f outage_s=%d "
        "outage_sent=%llu lost=%llu out_of_order=%llu repeats=%llu\n",
        l.medianMs, l.p99Ms, l.events, o.throughput, outageSeconds, (unsigned long long)o.sent,
        (unsigned long long)o.lost, (unsigned long long)o.outOfOrder, (unsigned long long)o.duplicates);
    // Exit status 0 needs no lost, out-of-order or unmatched events. Repeats, latency and
    // throughput have no effect on it.
    return o.lost == 0 && o.outOfOrder == 0 && l.unmatched == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bridge_mqtt: %s\n", e.what());
    return 1;
  }
}
