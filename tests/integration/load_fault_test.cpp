// tillhubd under load and faults, as a real process on a simulated line: ECRs that sell, a sales
// application that answers their questions, clients that queue SET 5 commands, listeners,
// clients that come and go at random, clients that never read, clients that send garbage, the
// port lost and found again, and SIGTERM while all of it runs. Afterwards: every queued SET 5
// command was answered exactly once, no client slot or thread is left over, no document number
// was handed out twice (also across a restart), and the server stopped cleanly.
//
// The sizes come from the environment so that scripts/load-test.sh runs the long version of the
// same test: TILL_LOAD_ECRS, TILL_LOAD_CLIENTS, TILL_LOAD_LISTENERS, TILL_LOAD_PORT_LOSSES,
// TILL_LOAD_SECONDS.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/client_message.h"
#include "common/fields.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "sim/ecr_simulator.h"
#include "sim/shop.h"
#include "support/child_process.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::test {
using namespace till::hub;
using namespace till::sim;
namespace {

int EnvInt(const char* name, int def) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : def;
}

struct LoadSize {
  int ecrs = EnvInt("TILL_LOAD_ECRS", 6);
  int clients = EnvInt("TILL_LOAD_CLIENTS", 60);
  int listeners = EnvInt("TILL_LOAD_LISTENERS", 12);
  int portLosses = EnvInt("TILL_LOAD_PORT_LOSSES", 3);
  int seconds = EnvInt("TILL_LOAD_SECONDS", 8);  // of client churn, at least
};

std::size_t CountEntries(const std::filesystem::path& dir) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(dir, ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    ++n;
  }
  return n;
}

// A client connection for the load: sends anything, reads without ever blocking the test.
class RawClient {
 public:
  explicit RawClient(uint16_t port) : fd_(ConnectLoopback(port)) {}
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // False when the server has closed the connection.
  bool SendRaw(const std::string& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool Send(uint8_t set, uint8_t cmd, uint8_t ecr, const std::string& text = {}) {
    return SendRaw(FrameMessage(BuildMessage(set, cmd, ecr, 0, {}, text)));
  }
  // The next message within the time; nullopt when none came or the connection closed.
  std::optional<ClientMessage> Next(int timeoutMs) {
    const int64_t deadline = TickMs() + timeoutMs;
    while (true) {
      if (auto m = framer_.Next()) return ParseMessage(*m);
      const int64_t left = deadline - TickMs();
      if (left <= 0 || !Read(static_cast<int>(left))) return std::nullopt;
    }
  }
  // Whatever has arrived, without waiting; false once the connection is closed.
  bool Drain() { return Read(0); }
  uint64_t Messages() {
    while (framer_.Next()) ++messages_;
    return messages_;
  }

 private:
  bool Read(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buf[4096];
    const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n <= 0) return n < 0 && errno == EAGAIN;
    framer_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
    return true;
  }

  int fd_ = -1;
  MessageFramer framer_;
  uint64_t messages_ = 0;
};

// Notification codes whose last field is a document number that has just ended (a new one was
// started for the ECR): each may appear only once in the whole run.
bool EndsDocument(uint8_t code) {
  switch (code) {
    case 136:
    case 137:
    case 139:
    case 141:
    case 142:
    case 143:
    case 146: return true;
    default: return false;
  }
}

// The sales application: holds SETs 1, 9 and 11 of every ECR, answers every forwarded request
// (now and then with "no answer") and collects the document numbers of ended receipts.
class SalesApp {
 public:
  SalesApp(uint16_t port, int ecrs) : client_(port) {
    for (int n = 1; n <= ecrs; ++n) {
      for (uint8_t s : {1, 9, 11}) {
        const auto m = client_.Ask(s, 1, static_cast<uint8_t>(n));
        if (!m || m->Code != 0) throw std::runtime_error("sales app cannot take its SETs");
      }
    }
    thread_ = std::thread([this] { Run(); });
  }
  ~SalesApp() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  std::vector<int64_t> EndedDocuments() const {
    std::lock_guard g(lock_);
    return ended_;
  }
  uint64_t Answered() const { return answered_; }

 private:
  void Run() {
    uint64_t k = 0;
    while (!stop_) {
      const auto m = client_.Next(100);
      if (!m) continue;
      const bool waits = (m->SetNo == 9 || m->SetNo == 11 || m->Cmd == 129 || m->Cmd == 132 ||
                          m->Cmd == 144 || m->Cmd == 145) &&
                         m->Cmd >= 128 && m->Code == 0;
      if ((m->SetNo == 1 || m->SetNo == 9 || m->SetNo == 11) && waits) {
        try {
          if (++k % 7 == 0) {
            client_.Send(m->SetNo, 5, m->EcrNo);
          } else {
            client_.Send(m->SetNo, 4, m->EcrNo, "0;");
          }
          ++answered_;
        } catch (const std::exception&) {
          return;  // the server has gone
        }
      }
      if (m->SetNo == 1 && EndsDocument(m->Cmd)) {
        const int count = FieldCount(m->Text);
        std::lock_guard g(lock_);
        ended_.push_back(std::atoll(GetField(m->Text, count).c_str()));
      }
    }
  }

  HubClient client_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> answered_{0};
  mutable std::mutex lock_;
  std::vector<int64_t> ended_;
  std::thread thread_;
};

// Holds SET 5 of one ECR and reads row after row, counting the answers to each command.
class CommandClient {
 public:
  CommandClient(uint16_t port, uint8_t ecr) : client_(port), ecr_(ecr) {
    const auto m = client_.Ask(5, 1, ecr);
    if (!m || m->Code != 0) throw std::runtime_error("cannot take SET 5");
    thread_ = std::thread([this] { Run(); });
  }
  ~CommandClient() { Finish(); }
  // Lets the command in flight be answered, then stops.
  void Finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uint64_t Queued() const { return queued_; }
  uint64_t Answered() const { return answered_; }
  const std::string& Fault() const { return fault_; }
  // Queues one more command without waiting: the server is stopped while it is in flight.
  void QueueAndLeave() { client_.Send(5, 4, ecr_, "2;1;"); }

 private:
  void Run() {
    while (!stop_) {
      client_.Send(5, 4, ecr_, "2;1;");
      ++queued_;
      // A lost port holds the command until the line is back; the ECR's answer then follows.
      const auto m = client_.Next(60000);
      if (!m) {
        // 101: never delivered (the ECR never polled InLine); 102: lost on the line.
        const auto st = client_.Ask(5, 7, ecr_, {}, 10000);
        return Fail("no answer to a queued command, state " + (st ? std::to_string(st->Code) : "?"));
      }
      if (m->SetNo != 5 || m->Cmd != 4) return Fail("unexpected message " + std::to_string(m->Cmd));
      ++answered_;
      // Nothing may follow the answer: the state query must be the next message answered.
      const auto s = client_.Ask(5, 7, ecr_, {}, 10000);
      if (!s) return Fail("no answer to the state query");
      if (s->Cmd != 7) return Fail("a second answer to one command");
      if (s->Code != 0) return Fail("a command still pending after its answer: " + std::to_string(s->Code));
    }
  }
  void Fail(const std::string& text) { fault_ = "ECR " + std::to_string(ecr_) + ": " + text; }

  HubClient client_;
  uint8_t ecr_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> queued_{0};
  std::atomic<uint64_t> answered_{0};
  std::string fault_;
  std::thread thread_;
};

// Raw connections that one thread keeps drained: the listeners.
class Drain {
 public:
  void Add(std::unique_ptr<RawClient> c) {
    std::lock_guard g(lock_);
    clients_.push_back(std::move(c));
  }
  void Start() {
    thread_ = std::thread([this] {
      while (!stop_) {
        std::lock_guard g(lock_);
        uint64_t total = 0;
        for (auto& c : clients_) {
          c->Drain();
          total += c->Messages();
        }
        received_ = total;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // pacing, not waiting
      }
    });
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ~Drain() { Stop(); }
  uint64_t Received() const { return received_; }

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<RawClient>> clients_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> received_{0};
  std::thread thread_;
};

// One client that comes and goes: takes something, asks something, sometimes sends garbage or a
// cut message, then leaves without a word, now and then before reading its answers.
void Churn(uint16_t port, int ecrs, uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int bound) { return static_cast<int>(rng() % static_cast<uint32_t>(bound)); };
  try {
    RawClient c(port);
    const auto ecr = static_cast<uint8_t>(1 + pick(ecrs));
    switch (pick(6)) {
      case 0: {  // garbage, including length bytes that promise more than comes
        std::string junk(static_cast<std::size_t>(1 + pick(600)), '\0');
        for (char& ch : junk) ch = static_cast<char>(rng());
        c.SendRaw(junk);
        break;
      }
      case 1:  // a listener for a moment
        c.Send(254, 1, ecr);
        break;
      case 2:  // a fiscal print client or a companion
        c.Send(static_cast<uint8_t>(std::array{13, 14, 2, 6, 10, 12}[static_cast<std::size_t>(pick(6))]), 1,
               ecr);
        c.Send(13, 7, ecr);
        break;
      case 3:  // the server query and requests the server refuses
        c.Send(255, 1, ecr);
        c.Send(200, 1, ecr);
        c.Send(5, 4, ecr, "2;1;");  // not the holder
        break;
      case 4:  // half a message
        c.SendRaw(std::string("\x20\x05\x04", 3));
        break;
      default:  // SET 3 or 7: refused while the sales application holds SET 1
        c.Send(static_cast<uint8_t>(pick(2) ? 3 : 7), 1, ecr);
        break;
    }
    if (pick(2)) {
      for (int k = pick(4); k > 0; --k) (void)c.Next(100);
    }
  } catch (const std::exception&) {
    // A client refused or dropped while the server is busy is part of the load.
  }
}

class LoadFault : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.OpenPty((home / "line").string());
    for (int n = 1; n <= size.ecrs; ++n) sim.AddEcr(n, 100000 + n);
    sim.SetCommandHandler([](int, const std::string& block) -> std::optional<std::string> {
      return "2;1;" + block.substr(1) + "ANN;1;";
    });
    sim.Start();
    StartHub();
  }
  void TearDown() override {
    if (hub) hub->Stop(SIGKILL, 5000);
  }

  void StartHub() {
    port = FreeTcpPort();
    hub = std::make_unique<ChildProcess>(
        "tillhubd", std::vector<std::string>{"--home", home.path().string(), "--device",
                                             (home / "line").string(), "--tcp-port", std::to_string(port)});
    ASSERT_TRUE(hub->WaitForLine("started on", 10000)) << hub->Output();
  }

  std::string Status() {
    ChildProcess status("tillhubd", {"--home", home.path().string(), "status"});
    status.WaitForLine("\x01", 5000);  // reads the whole output
    status.Wait(5000);
    return status.Output();
  }

  // The exception lines of the server's log, with the line after each (the message).
  std::string LogExceptions() const {
    const std::string log = ReadFile(home / "tillhubd.log");
    std::string out;
    for (std::size_t at = log.find("EXCEPTION"); at != std::string::npos;
         at = log.find("EXCEPTION", at + 1)) {
      const std::size_t start = log.rfind('\n', at) + 1;
      std::size_t end = log.find('\n', at);
      end = end == std::string::npos ? log.size() : log.find('\n', end + 1);
      out += log.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
    }
    return out;
  }

  std::filesystem::path Proc(const char* what) const {
    return std::filesystem::path("/proc") / std::to_string(hub->Pid()) / what;
  }

  // The port goes away until the server has noticed, then comes back until it has reconnected.
  void LoseAndFindPort() {
    sim.CloseLine();
    ASSERT_TRUE(WaitFor([&] { return Status().find("(lost)") != std::string::npos; }, 15000)) << Status();
    sim.ReopenLine();
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::string s = Status();
          return s.find("Serial port") != std::string::npos && s.find("(lost)") == std::string::npos;
        },
        15000))
        << Status();
  }

  LoadSize size;
  TempDir home;
  EcrSimulator sim;
  uint16_t port = 0;
  std::unique_ptr<ChildProcess> hub;
};

TEST_F(LoadFault, ServerSurvivesLoadPortLossAndStopsCleanly) {
  Shop::Options shopOptions;
  // A selling ECR answers a take with its next sale whenever it has one, and a SET 5 command
  // waits for a take it answers with its poll block: the pace grows with the poll cycle.
  shopOptions.interval = std::chrono::milliseconds(std::max(200, 60 * size.ecrs));
  shopOptions.seed = 12;
  Shop shop(sim, shopOptions);
  for (int n = 1; n <= size.ecrs; ++n) shop.AddEcr(n);

  auto sales = std::make_unique<SalesApp>(port, size.ecrs);
  std::vector<std::unique_ptr<CommandClient>> commands;
  // SET 5 clients on every other ECR; the rest are left to the churn's SET 13 and companions.
  for (int n = 1; n <= size.ecrs; n += 2) {
    commands.push_back(std::make_unique<CommandClient>(port, static_cast<uint8_t>(n)));
  }
  Drain listeners;
  for (int k = 0; k < size.listeners; ++k) {
    auto c = std::make_unique<RawClient>(port);
    ASSERT_TRUE(c->Send(254, 1, static_cast<uint8_t>(1 + k % size.ecrs)));
    const auto m = c->Next(5000);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->Code == 0 || m->Code == 2) << int(m->Code);  // 2: 20 listeners already
    listeners.Add(std::move(c));
  }
  listeners.Start();
  // The server's threads and open files with the permanent clients: the yardstick for leaks.
  const std::size_t baseThreads = CountEntries(Proc("task"));
  const std::size_t baseFds = CountEntries(Proc("fd"));
  // Clients that never read: copies of everything pile up in their outboxes.
  std::vector<std::unique_ptr<RawClient>> deaf;
  for (int k = 0; k < 3; ++k) {
    deaf.push_back(std::make_unique<RawClient>(port));
    for (int n = 1; n <= size.ecrs; ++n) deaf.back()->Send(254, 1, static_cast<uint8_t>(n));
  }
  deaf.front()->Send(2, 1, 1);
  shop.Start();

  // Client churn on four threads while the port is lost and found again.
  std::atomic<int> next{0};
  std::vector<std::thread> churners;
  // Spread over the run time: a pace, not a synchronisation.
  const auto gap = std::chrono::milliseconds(size.seconds * 1000 * 4 / std::max(1, size.clients));
  for (int t = 0; t < 4; ++t) {
    churners.emplace_back([&] {
      for (int k; (k = next++) < size.clients;) {
        Churn(port, size.ecrs, static_cast<uint32_t>(1000 + k));
        std::this_thread::sleep_for(gap);
      }
    });
  }
  for (int loss = 0; loss < size.portLosses; ++loss) {
    LoseAndFindPort();
    if (HasFatalFailure()) break;
  }
  for (auto& t : churners) t.join();
  ASSERT_FALSE(HasFatalFailure());

  // Every command queued so far gets exactly one answer.
  for (auto& c : commands) c->Finish();
  uint64_t queued = 0;
  for (auto& c : commands) {
    EXPECT_EQ(c->Fault(), "") << LogExceptions();
    EXPECT_EQ(c->Answered(), c->Queued());
    EXPECT_GT(c->Queued(), 0u);
    queued += c->Queued();
  }

  // The churn and the deaf clients are gone: their slots and any thread they caused go too.
  deaf.clear();
  EXPECT_TRUE(WaitFor([&] { return CountEntries(Proc("fd")) == baseFds; }, 15000))
      << CountEntries(Proc("fd")) << " open files, expected " << baseFds;
  EXPECT_TRUE(WaitFor([&] { return CountEntries(Proc("task")) == baseThreads; }, 15000))
      << CountEntries(Proc("task")) << " threads, expected " << baseThreads;
  EXPECT_GT(sales->Answered(), 0u);
  EXPECT_GT(listeners.Received(), 0u);

  // SIGTERM in the middle of it all: commands in flight, ECRs selling, listeners reading.
  for (auto& c : commands) c->QueueAndLeave();
  EXPECT_EQ(hub->Stop(SIGTERM, 15000), 0) << hub->Output();
  sales->Stop();
  listeners.Stop();
  shop.Stop();

  // The document numbers: each ended once, all below the next number the file keeps.
  ServerSettings settings;
  TCodeStru file(home / "tillhubd.STG", settings);
  ASSERT_TRUE(file.Load());
  const std::vector<int64_t> ended = sales->EndedDocuments();
  std::set<int64_t> seen;
  for (const int64_t d : ended) {
    EXPECT_TRUE(seen.insert(d).second) << "document number " << d << " ended twice";
    EXPECT_LT(d, settings.NextNumber);
  }
  std::set<int32_t> current;
  for (int n = 1; n <= size.ecrs; ++n) {
    const int32_t number = settings.Ecr(n).EcrNumber;
    if (number == 0) continue;
    EXPECT_TRUE(current.insert(number).second) << "two ECRs hold document number " << number;
    EXPECT_EQ(seen.count(number), 0u) << "ECR " << n << " holds an ended document number";
  }
  std::printf(
      "load: %llu SET 5 commands, %zu receipts ended, %llu questions answered, %llu listener "
      "messages, %d clients\n",
      static_cast<unsigned long long>(queued), ended.size(),
      static_cast<unsigned long long>(sales->Answered()),
      static_cast<unsigned long long>(listeners.Received()), size.clients);

  // After a restart the numbers go on: the next receipt ends with a number never seen before.
  StartHub();
  ASSERT_FALSE(HasFatalFailure());
  auto again = std::make_unique<SalesApp>(port, size.ecrs);
  Shop shop2(sim, shopOptions);
  for (int n = 1; n <= size.ecrs; ++n) shop2.AddEcr(n);
  shop2.Start();
  ASSERT_TRUE(WaitFor([&] { return !again->EndedDocuments().empty(); }, 60000));
  for (const int64_t d : again->EndedDocuments()) {
    EXPECT_EQ(seen.count(d), 0u) << "document number " << d << " used again after the restart";
  }
  shop2.Stop();
  again->Stop();
  EXPECT_EQ(hub->Stop(SIGTERM, 15000), 0) << hub->Output();
}

}  // namespace
}  // namespace till::test
