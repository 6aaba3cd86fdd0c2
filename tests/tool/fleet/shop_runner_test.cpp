// Shops run at once; one that fails or throws ends only itself; the table shows each shop.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>

#include "tool/fleet/child_command.h"
#include "tool/fleet/shop_runner.h"

namespace till::prog {
namespace {

TEST(ShopRunner, ShopsRunAtOnceAndAFailedShopLeavesTheOthersTheirResults) {
  // Every job waits until all three have started: run one after another they never would.
  std::mutex m;
  std::condition_variable cv;
  int started = 0;
  auto rendezvous = [&] {
    std::unique_lock lock(m);
    ++started;
    cv.notify_all();
    return cv.wait_for(lock, std::chrono::seconds(30), [&] { return started == 3; });
  };
  std::vector<ShopJob> jobs = {
      {"north",
       [&](ShopStatus& s) {
         s.Show("ECR 1: reading operators");
         return ShopOutcome{rendezvous() ? 0 : 9, "north done\n", {}};
       }},
      {"down",
       [&](ShopStatus&) -> ShopOutcome {
         rendezvous();
         throw std::runtime_error("Connection refused");
       }},
      {"south",
       [&](ShopStatus&) {
         return ShopOutcome{rendezvous() ? 1 : 9, {}, "ECR 3 operators: Code 13"};
       }},
  };
  std::ostringstream err;
  const auto outcomes = RunShops(jobs, err, ProgressStyle::Lines);
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_EQ(outcomes[0].Status, 0);
  EXPECT_EQ(outcomes[0].Output, "north done\n");
  EXPECT_EQ(outcomes[1].Status, 2);
  EXPECT_EQ(outcomes[1].Problem, "Connection refused");
  EXPECT_EQ(outcomes[2].Status, 1);
  // Plain lines into a pipe: each shop's last state is there, named.
  const std::string text = err.str();
  EXPECT_NE(text.find("north  done\n"), std::string::npos) << text;
  EXPECT_NE(text.find("down   Connection refused\n"), std::string::npos) << text;
  EXPECT_NE(text.find("south  ECR 3 operators: Code 13\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(ShopRunner, OnATerminalTheTableIsRedrawnInPlace) {
  std::vector<ShopJob> jobs = {{"a", [](ShopStatus&) { return ShopOutcome{}; }},
                               {"b", [](ShopStatus&) { return ShopOutcome{}; }}};
  std::ostringstream err;
  RunShops(jobs, err, ProgressStyle::Redraw);
  // Every redraw after the first goes back up the table's two lines.
  const std::string text = err.str();
  const auto last = text.rfind("\x1b[2F");
  ASSERT_NE(last, std::string::npos) << text;
  EXPECT_EQ(text.substr(last), "\x1b[2F\x1b[2Ka  done\n\x1b[2Kb  done\n");
}

TEST(ChildCommand, GivesTheInputCollectsTheOutputAndHandsOnEachErrorLine) {
  std::vector<std::string> lines;
  const ChildResult r =
      RunChild("/bin/sh", {"-c", "read p; echo \"got $p\"; echo one >&2; printf 'two' >&2; exit 3"}, "pw\n",
               [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(r.Status, 3);
  EXPECT_EQ(r.Out, "got pw\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_THROW(RunChild("/nonexistent/program", {}, {}, nullptr), std::runtime_error);
}

}  // namespace
}  // namespace till::prog
