#include "server/shell/poll_watchdog.h"

#include <gtest/gtest.h>

#include <vector>

namespace till::hub {
namespace {

constexpr int64_t kLimit = 1000;

struct Step {
  int64_t at;
  TPollProgress progress;
  bool alive;
};

void Walk(const std::vector<Step>& steps) {
  TPollWatchdog watchdog(kLimit);
  for (const Step& s : steps) {
    EXPECT_EQ(watchdog.Alive(s.progress, s.at), s.alive)
        << "at " << s.at << " beats " << s.progress.Beats << (s.progress.Resting ? " resting" : "");
  }
}

TEST(PollWatchdog, ATurningLoopIsAliveAStandingOneOnlyWithinTheLimit) {
  Walk({
      {0, {5, false}, true},      // first look
      {500, {9, false}, true},    // turned
      {1400, {9, false}, true},   // standing, 900 ms since it last moved
      {1500, {9, false}, false},  // standing for the whole limit: hung
      {9000, {9, false}, false},  // and stays hung
      {9100, {10, false}, true},  // moves again
  });
}

TEST(PollWatchdog, ARestingThreadIsAliveHoweverLongItRests) {
  Walk({
      {0, {3, true}, true},
      {60000, {3, true}, true},
      // Woken, it must turn within the limit counted from its last rest.
      {60500, {3, false}, true},
      {61000, {3, false}, false},
  });
}

TEST(PollWatchdog, ANewThreadStartsItsCountAnew) {
  // A replaced poll thread counts from 0 again: a changed count is movement.
  Walk({
      {0, {400, false}, true},
      {900, {0, false}, true},
      {1800, {0, false}, true},
      {1900, {0, false}, false},
  });
}

}  // namespace
}  // namespace till::hub
