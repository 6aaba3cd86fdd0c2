// ECRs that stopped answering: when they count as silent, and the schedule of their tries.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "server/line/silent_ecrs.h"

namespace till::hub {
namespace {

TSilentEcrs::EcrList ListOf(std::vector<int32_t> numbers) {
  TSilentEcrs::EcrList list{};
  for (std::size_t i = 0; i < numbers.size(); ++i) list[i] = numbers[i];
  return list;
}

void Silence(TSilentEcrs& s, int ecrNo) {
  for (int k = 0; k < TSilentEcrs::kMissesToSilent; ++k) s.Record(ecrNo, lrTimeOut);
}

// ECRs 1..count, all silent, and the poll list that holds them.
TSilentEcrs::EcrList SilenceFirst(TSilentEcrs& s, int count) {
  std::vector<int32_t> numbers;
  for (int n = 1; n <= count; ++n) {
    Silence(s, n);
    numbers.push_back(n);
  }
  return ListOf(numbers);
}

TEST(SilentEcrs, OnlyThreeTakesInARowThatHeardNothingMakeAnEcrSilent) {
  struct Case {
    std::vector<LinkResult> takes;
    bool silent;
  };
  const Case cases[] = {
      {{lrTimeOut, lrTimeOut}, false},
      {{lrTimeOut, lrTimeOut, lrTimeOut}, true},
      {{lrTimeOut, lrTimeOut, lrOK, lrTimeOut, lrTimeOut}, false},
      // Something on the line, even a broken block, is an ECR that is there.
      {{lrTimeOut, lrTimeOut, lrByteTimeOut}, false},
      {{lrTimeOut, lrTimeOut, lrBadCRC}, false},
      {{lrTimeOut, lrTimeOut, lrRefused}, false},
      {{lrTimeOut, lrTimeOut, lrTimeOut, lrTimeOut, lrTimeOut, lrOK}, false},
  };
  for (const Case& c : cases) {
    TSilentEcrs s;
    for (LinkResult r : c.takes) s.Record(7, r);
    EXPECT_EQ(s.Silent(7), c.silent) << c.takes.size() << " takes, last " << int(c.takes.back());
    EXPECT_EQ(s.AnsweredLast(7), c.takes.back() != lrTimeOut);
    EXPECT_FALSE(s.Silent(8));
    EXPECT_FALSE(s.AnsweredLast(8));  // never taken
  }
}

TEST(SilentEcrs, TriesGoRoundTheSilentEcrsOfTheListEvenlySpread) {
  TSilentEcrs s;
  for (int n : {10, 20, 30, 40}) Silence(s, n);
  // 40 is silent but no longer in the list; 1 answers.
  const auto list = ListOf({1, 10, 20, 30});
  const int64_t slot = TSilentEcrs::kProbeIntervalMs / 3;
  const int64_t t0 = 1000000;
  EXPECT_EQ(s.DueProbe(list, t0 - slot), 0);  // they have just been taken: a slot's rest
  EXPECT_EQ(s.DueProbe(list, t0), 10);
  EXPECT_EQ(s.DueProbe(list, t0 + slot - 1), 0);
  EXPECT_EQ(s.DueProbe(list, t0 + slot), 20);
  EXPECT_EQ(s.DueProbe(list, t0 + 2 * slot), 30);
  EXPECT_EQ(s.DueProbe(list, t0 + 3 * slot), 10);  // round again
  s.Record(20, lrOK);                              // 20 answered: back in the rotation
  EXPECT_EQ(s.DueProbe(list, t0 + 4 * slot), 30);
  EXPECT_EQ(s.DueProbe(ListOf({1, 2}), t0 + 100 * slot), 0);  // nobody silent
}

TEST(SilentEcrs, EverySilentEcrIsTriedWithinTheIntervalWhenAskedOften) {
  // The poll thread asks between two exchanges; here every 70 ms, the time of one try.
  for (int count : {1, 7, 40, 96}) {
    TSilentEcrs s;
    const auto list = SilenceFirst(s, count);
    std::map<int, std::vector<int64_t>> tries;
    for (int64_t now = 1000000; now < 1040000; now += 70) {
      if (const int n = s.DueProbe(list, now)) tries[n].push_back(now);
    }
    ASSERT_EQ(static_cast<int>(tries.size()), count);
    for (const auto& [n, at] : tries) {
      for (std::size_t k = 1; k < at.size(); ++k) {
        EXPECT_LE(at[k] - at[k - 1], TSilentEcrs::kProbeIntervalMs + 70 * 2) << count << " silent, ECR " << n;
      }
    }
  }
}

TEST(SilentEcrs, EverySilentEcrIsTriedWithinTheIntervalWhileTheOthersKeepTheLineBusy) {
  // The thread asks between exchanges: a try of a silent ECR costs its take time-out, a turn of
  // the answering ECR costs a long exchange (a 250-byte block at a slow speed), longer than a slot.
  constexpr int64_t kTryMs = 60;
  for (int64_t exchangeMs : {150, 400, 900}) {
    for (int count : {10, 40}) {  // 96 tries of 60 ms in 9.5 s would leave the line no room
      TSilentEcrs s;
      const auto list = SilenceFirst(s, count);
      std::map<int, std::vector<int64_t>> tries;
      int64_t tryMs = 0;
      for (int64_t now = 1000000; now < 1060000;) {
        if (const int n = s.DueProbe(list, now)) {
          tries[n].push_back(now);
          tryMs += kTryMs;
          now += kTryMs;
        } else {
          now += exchangeMs;
        }
      }
      ASSERT_EQ(static_cast<int>(tries.size()), count);
      for (const auto& [n, at] : tries) {
        for (std::size_t k = 2; k < at.size(); ++k) {  // from the second round on
          EXPECT_LE(at[k] - at[k - 1], TSilentEcrs::kProbeIntervalMs + exchangeMs)
              << count << " silent, exchanges of " << exchangeMs << " ms, ECR " << n;
        }
      }
      // What is made up never takes the line from the answering ECR: it keeps most of the time.
      EXPECT_LT(tryMs, 60000 * 3 / 10) << count << " silent, exchanges of " << exchangeMs << " ms";
    }
  }
}

TEST(SilentEcrs, EcrsFallingSilentOneAfterAnotherAreEachTriedWithinTheInterval) {
  // Forty tills switched off together fall silent one after another as the rotation reaches
  // each of them the third time; the thread asks every 60 ms. The schedule set up for the first
  // silent ECR must not hold the others back.
  TSilentEcrs s;
  std::vector<int32_t> numbers;
  for (int n = 1; n <= 40; ++n) numbers.push_back(n);
  const auto list = ListOf(numbers);
  const int64_t start = 1000000;
  std::map<int, int64_t> fellSilent;
  std::map<int, std::vector<int64_t>> tries;
  for (int64_t now = start; now < start + 40000; now += 60) {
    const int falling = static_cast<int>((now - start) / 150) + 1;
    if (falling <= 40 && !fellSilent.contains(falling)) {
      Silence(s, falling);
      fellSilent[falling] = now;
    }
    if (const int n = s.DueProbe(list, now)) tries[n].push_back(now);
  }
  ASSERT_EQ(tries.size(), 40u);
  for (const auto& [n, at] : tries) {
    int64_t last = fellSilent[n];
    for (int64_t t : at) {
      EXPECT_LE(t - last, TSilentEcrs::kProbeIntervalMs + 2 * 60) << "ECR " << n;
      last = t;
    }
  }
}

}  // namespace
}  // namespace till::hub
