// Handing the poll thread a new ECR while it is on its way to suspend itself: whatever the
// moment of the AddEcr, the ECR is polled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "common/ticks.h"
#include "pol_thread_test_support.h"

namespace till::test {
namespace {

class PolThreadWakeUp : public PolThreadTest {};

// The thread spins on a silent ECR; removing it and adding it back at once lands the AddEcr at
// every point of the thread's turn, among them the one between finding the list empty and
// suspending. An AddEcr lost there leaves the ECR in the list and the thread asleep.
TEST_F(PolThreadWakeUp, AnEcrAddedAsTheListRunsEmptyIsStillPolled) {
  Start({5}, SIZE_MAX);
  ASSERT_TRUE(link->WaitForCall("TakeEcr(5)"));
  std::minstd_rand random(20261215);
  const int64_t end = TickMs() + 3000;
  int rounds = 0;
  while (TickMs() < end) {
    thread->RemoveEcr(5);
    // A few hundred nanoseconds to a few microseconds: the width of one turn of the loop.
    for (unsigned spin = random() % 2000; spin > 0; --spin) std::atomic_signal_fence(std::memory_order_seq_cst);
    link->ClearCalls();
    thread->AddEcr(5);
    ASSERT_TRUE(link->WaitForCall("TakeEcr(5)", 0, std::chrono::seconds(5)))
        << "ECR 5 is in the list but not polled, after " << rounds << " rounds; suspended: "
        << thread->Suspended();
    ++rounds;
  }
  EXPECT_GT(rounds, 100);
}

}  // namespace
}  // namespace till::test
