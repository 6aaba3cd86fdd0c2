// The poll loop with ECRs that stopped answering: after three silent takes an ECR leaves the
// rotation of the answering ones and is tried on its own schedule; with nobody answering, the
// rotation stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pol_thread_test_support.h"

namespace till::test {
using namespace till::hub;
namespace {

using Calls = std::vector<std::string>;

class PolThreadSilent : public PolThreadTest {};

TEST_F(PolThreadSilent, ASilentEcrNoLongerSlowsTheAnsweringOnes) {
  for (int k = 0; k < 100; ++k) link->ScriptTake(1, lrOK, "1;");
  Start({1, 2, 3}, 120);
  ASSERT_TRUE(link->WaitForCalls(120));
  const Calls calls = link->FirstCalls(120);
  // 2 and 3 are taken three times in the rotation; their next try is seconds away, and every
  // other take is of ECR 1, in its old rhythm.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "TakeEcr(2)"), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "TakeEcr(3)"), 3);
  EXPECT_GE(std::count(calls.begin(), calls.end(), "TakeEcr(1)"), 40);
  EXPECT_EQ(Calls(calls.begin(), calls.begin() + 9),
            (Calls{"FreeEcr", "TakeEcr(1)", "FreeEcr", "TakeEcr(2)", "TakeEcr(3)", "FreeEcr", "TakeEcr(1)",
                   "FreeEcr", "TakeEcr(2)"}));
  const Calls tail(calls.end() - 6, calls.end());
  EXPECT_EQ(tail, (Calls{"TakeEcr(1)", "FreeEcr", "TakeEcr(1)", "FreeEcr", "TakeEcr(1)", "FreeEcr"}));
}

TEST_F(PolThreadSilent, AnEcrThatAnswersAgainIsBackInTheRotation) {
  link->SetTakeDelay(std::chrono::milliseconds(5));  // a take's time on the line
  for (int k = 0; k < 10000; ++k) link->ScriptTake(1, lrOK, "1;");
  Start({1, 2}, SIZE_MAX);
  std::size_t at = 0;
  for (int k = 0; k < TSilentEcrs::kMissesToSilent; ++k) {
    const auto found = link->WaitForCall("TakeEcr(2)", at);
    ASSERT_TRUE(found) << k;
    at = *found + 1;
  }
  // The till is switched on: its next try, within the probe interval, finds it, and from then
  // on it is taken in every round again.
  for (int k = 0; k < 4; ++k) link->ScriptTake(2, lrOK, "2;");
  const auto back =
      link->WaitForCall("TakeEcr(2)", at, std::chrono::milliseconds(TSilentEcrs::kProbeIntervalMs + 5000));
  ASSERT_TRUE(back);
  ASSERT_TRUE(link->WaitForCalls(*back + 12));
  const Calls after = link->FirstCalls(*back + 12);
  // Six rounds of take and free frame: ECR 2 is in (nearly) every one of them again.
  EXPECT_GE(std::count(after.begin() + static_cast<std::ptrdiff_t>(*back), after.end(), "TakeEcr(2)"), 3);
}

}  // namespace
}  // namespace till::test
