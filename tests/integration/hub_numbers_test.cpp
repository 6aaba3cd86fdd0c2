// Document numbers and counters across crashes: tillhubd is killed with SIGKILL at random
// moments while the simulated ECRs sell (the first time right after the first sale in a fresh
// home), started again on the same home, and killed again. Whatever the sales client was told
// must never be told again: no (ECR, document, counter) twice, no document number for two
// ECRs, and no number that ended a document used once more.
//
// The same checks follow a failing disk: while the settings file cannot be replaced the server
// goes on serving and says so in its log and its status, at every failed save.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "common/fields.h"
#include "hub_fixture.h"
#include "sim/shop.h"

namespace till::test {
using namespace till::sim;
namespace {

constexpr int kEcrs = 3;

// Codes whose last field is the number of a document that has just ended.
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

// Every notification to SET 1 ends with the counter and the document number.
struct Told {
  int ecr;
  int64_t number;
  int64_t counter;
  bool ends;
};

class HubNumbers : public HubOnSimLine {
 protected:
  void SetUp() override {
    sim.OpenPty((home / "line").string());
    for (int n = 1; n <= kEcrs; ++n) sim.AddEcr(n, 10000000 + n);
    sim.Start();
  }

  // Collects what the server tells the sales client until stop says so or the connection
  // ends (the kill ends it), answering the requests that wait for it.
  static void Listen(HubClient& c, std::vector<Told>& told,
                     const std::function<bool(const std::vector<Told>&)>& stop) {
    while (!stop(told)) {
      const auto m = c.Next(15000);
      if (!m) return;
      if (m->SetNo != 1 || m->Cmd < 128) continue;
      const int count = FieldCount(m->Text);
      if (count < 2) continue;
      told.push_back({m->EcrNo, std::atoll(GetField(m->Text, count).c_str()),
                      std::atoll(GetField(m->Text, count - 1).c_str()), EndsDocument(m->Cmd)});
      const bool waits = m->Cmd == 129 || m->Cmd == 132 || m->Cmd == 144 || m->Cmd == 145;
      if (waits && m->Code == 0) {
        try {
          c.Send(1, 4, m->EcrNo, "0;");
        } catch (const std::exception&) {
          return;  // the server has gone
        }
      }
    }
  }
  void TakeSales(HubClient& c) {
    for (int n = 1; n <= kEcrs; ++n) Take(c, 1, static_cast<uint8_t>(n));
  }

  // The checks over everything told in all runs, in order.
  static void ExpectNothingToldTwice(const std::vector<Told>& all) {
    std::set<std::tuple<int, int64_t, int64_t>> triples;
    std::map<int64_t, int> owner;
    std::set<std::pair<int, int64_t>> ended;
    for (const Told& t : all) {
      EXPECT_TRUE(triples.insert({t.ecr, t.number, t.counter}).second)
          << "ECR " << t.ecr << " document " << t.number << " counter " << t.counter << " told twice";
      const auto [at, fresh] = owner.emplace(t.number, t.ecr);
      EXPECT_EQ(at->second, t.ecr) << "document number " << t.number << " given to two ECRs";
      if (t.ends) {
        EXPECT_TRUE(ended.insert({t.ecr, t.number}).second)
            << "document " << t.number << " of ECR " << t.ecr << " ended twice";
      } else {
        EXPECT_EQ(ended.count({t.ecr, t.number}), 0u)
            << "ECR " << t.ecr << " goes on with the ended document " << t.number;
      }
    }
  }
};

TEST_F(HubNumbers, KilledAtRandomMomentsNothingIsToldTwice) {
  Shop::Options options;
  options.interval = std::chrono::milliseconds(40);
  options.seed = 17;
  // Messages that nobody serves here (SETs 9, 11 and 13 are not held) are given up soon.
  options.takeWait = std::chrono::milliseconds(300);
  options.answerWait = std::chrono::milliseconds(300);
  Shop shop(sim, options);
  for (int n = 1; n <= kEcrs; ++n) shop.AddEcr(n);
  shop.Start();

  std::mt19937 random(4711);
  std::vector<Told> all;
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    StartHub();
    auto c = Client();
    TakeSales(*c);
    // The first run dies right after its first sale: in a fresh home that number was the
    // first thing ever saved. The others die after a random share of a few dozen messages,
    // now and then between two exchanges, now and then inside one.
    const std::size_t want = run == 0 ? 1 : 5 + random() % 40;
    std::vector<Told> told;
    Listen(*c, told, [&](const std::vector<Told>& t) { return t.size() >= want; });
    ASSERT_GE(told.size(), want) << Log();
    if (run > 0) std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
    hub->Stop(SIGKILL);
    hub.reset();
    // What reached the client before the kill counts as told too.
    Listen(*c, told, [](const std::vector<Told>&) { return false; });
    all.insert(all.end(), told.begin(), told.end());
  }
  shop.Stop();
  EXPECT_GT(std::count_if(all.begin(), all.end(), [](const Told& t) { return t.ends; }), 0)
      << "no document ended: the test saw no new numbers";
  ExpectNothingToldTwice(all);
}

// Sets or clears the immutable flag of a folder: then nothing can be created or renamed in it,
// not even by root, while files already open there can still be written.
bool SetImmutable(const std::filesystem::path& dir, bool on) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string StatusOf(const std::filesystem::path& home) {
  ChildProcess status("tillhubd", {"--home", home.string(), "status"});
  status.WaitForLine("Log No", 10000);  // the grid's header comes after every line
  status.Wait(10000);
  return status.Output();
}

TEST_F(HubNumbers, UnsavableSettingsAreReportedAtEverySaveAndServingGoesOn) {
  StartHub();
  auto c = Client();
  TakeSales(*c);
  if (!SetImmutable(home.path(), true)) {
    GTEST_SKIP() << "this file system cannot make the home folder unwritable for root";
  }
  struct Unlock {
    const std::filesystem::path& dir;
    ~Unlock() { SetImmutable(dir, false); }
  } unlock{home.path()};

  const std::size_t before = Count(Log(), " not saved ");
  for (int k = 0; k < 3; ++k) {
    sim.QueueOnLine(
        1, SalesScript::Block(10000001, static_cast<uint8_t>(k + 1), '0', {"1", "Bread", "1.000", "2.50"}));
    const auto m = c->Next(10000);
    ASSERT_TRUE(m) << "the sale did not reach the client";  // the server goes on serving
    EXPECT_EQ(m->Cmd, 128);
  }
  EXPECT_GE(Count(Log(), " not saved "), before + 3) << Log();  // one line per failed save
  EXPECT_NE(StatusOf(home.path()).find("Settings file\t: NOT SAVED"), std::string::npos);

  // The disk takes it again: the next sale is saved and the status line goes.
  SetImmutable(home.path(), false);
  sim.QueueOnLine(1, SalesScript::Block(10000001, 9, '0', {"2", "Milk", "1.000", "1.10"}));
  ASSERT_TRUE(c->Next(10000));
  EXPECT_EQ(StatusOf(home.path()).find("NOT SAVED"), std::string::npos);
}

}  // namespace
}  // namespace till::test
