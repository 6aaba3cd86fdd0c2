#include "server/requests/guess_limit.h"

#include <gtest/gtest.h>

namespace till::hub {
namespace {

constexpr int64_t kT0 = 1'000'000;

// Gives the address its free wrong passwords, one a second from t.
void FailFreely(TGuessLimit& limit, const std::string& address, int64_t t) {
  for (std::size_t k = 0; k < kGuessFreeFailures; ++k) {
    ASSERT_EQ(limit.Admit(address, t), 0) << "check " << k;
    limit.Failed(address, t);
    t += 1000;
  }
}

TEST(GuessLimit, TheFirstWrongPasswordsCostNothingThenChecksComeTenAMinute) {
  TGuessLimit limit;
  FailFreely(limit, "10.0.0.7", kT0);
  const int64_t t = kT0 + 5000;
  EXPECT_TRUE(limit.Limited("10.0.0.7", t));
  // Ten checks arriving at once: each one slot later than the one before, the first at once.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(limit.Admit("10.0.0.7", t), k * kGuessSlotMs) << "check " << k;
  // A minute is booked: the next one is not checked at all.
  EXPECT_EQ(limit.Admit("10.0.0.7", t), TGuessLimit::kRefused);
  // When the first slots have passed, a late check gets the next free slot again.
  EXPECT_EQ(limit.Admit("10.0.0.7", t + 2 * kGuessSlotMs), 8 * kGuessSlotMs);
}

TEST(GuessLimit, OnlyTheGuessingAddressWaits) {
  TGuessLimit limit;
  FailFreely(limit, "10.0.0.7", kT0);
  EXPECT_EQ(limit.Admit("10.0.0.7", kT0 + 5000), 0);  // takes the slot that is free now
  EXPECT_EQ(limit.Admit("10.0.0.7", kT0 + 5000), kGuessSlotMs);
  EXPECT_EQ(limit.Admit("10.0.0.8", kT0 + 5000), 0);
  EXPECT_EQ(limit.Admit("::1", kT0 + 5000), 0);
  EXPECT_FALSE(limit.Limited("10.0.0.8", kT0 + 5000));
}

TEST(GuessLimit, FailuresSpreadOverMoreThanAMinuteNeverLimit) {
  TGuessLimit limit;
  // Four wrong ones, then a pause, then more: never five within one minute.
  const struct {
    int64_t at;
    bool limitedAfter;
  } steps[] = {
      {0, false},     {1000, false},  {2000, false},
      {3000, false},  {61000, false},  // the one at 0 has aged out: four in the window again
      {62000, false},                  // and the one at 1000
      {62500, false},                  // and the one at 2000
      {62800, true},                   // five within the minute: 3000, 61000, 62000, 62500, 62800
  };
  for (const auto& step : steps) {
    EXPECT_EQ(limit.Admit("10.0.0.7", kT0 + step.at), 0) << "at " << step.at;
    const bool crossed = limit.Failed("10.0.0.7", kT0 + step.at);
    EXPECT_EQ(limit.Limited("10.0.0.7", kT0 + step.at), step.limitedAfter) << "at " << step.at;
    EXPECT_EQ(crossed, step.limitedAfter) << "at " << step.at;
  }
}

TEST(GuessLimit, AQuietMinuteFreesTheAddressAndPruneForgetsIt) {
  TGuessLimit limit;
  FailFreely(limit, "10.0.0.7", kT0);
  EXPECT_EQ(limit.Admit("10.0.0.7", kT0 + 5000), 0);
  limit.Failed("10.0.0.7", kT0 + 5000);
  EXPECT_EQ(limit.Tracked(), 1u);
  limit.Prune(kT0 + 30000);
  EXPECT_EQ(limit.Tracked(), 1u);  // still limited
  const int64_t later = kT0 + 5000 + kGuessWindowMs;
  EXPECT_FALSE(limit.Limited("10.0.0.7", later));
  EXPECT_EQ(limit.Admit("10.0.0.7", later), 0);
  limit.Prune(later);
  EXPECT_EQ(limit.Tracked(), 0u);
}

}  // namespace
}  // namespace till::hub
