// Handing the poll thread a new ECR while it is on its way to suspend itself.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "pol_thread_test_support.h"

namespace till::test {
using namespace till::hub;
namespace {

class PolThreadWakeUp : public PolThreadTest {};

// The thread finds its list empty; before it suspends itself, another thread adds an ECR. An
// AddEcr that looked whether the thread was suspended would find it still running, wake
// nobody, and leave the ECR in the list of a sleeping thread.
TEST_F(PolThreadWakeUp, AnEcrAddedBetweenFindingTheListEmptyAndSuspendingIsPolled) {
  std::mutex m;
  std::condition_variable cv;
  bool empty = false;
  bool added = false;
  thread->OnListEmpty = [&] {
    std::unique_lock lock(m);
    if (added) return;  // only the first time
    empty = true;
    cv.notify_all();
    cv.wait(lock, [&] { return added; });
  };
  Start({}, SIZE_MAX);
  std::thread adder([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return empty; });
    thread->AddEcr(5);  // the poll thread is held just before its suspension
    added = true;
    cv.notify_all();
  });
  adder.join();
  EXPECT_TRUE(link->WaitForCall("TakeEcr(5)", 0, std::chrono::seconds(5)))
      << "ECR 5 is in the list but the thread sleeps";
}

}  // namespace
}  // namespace till::test
