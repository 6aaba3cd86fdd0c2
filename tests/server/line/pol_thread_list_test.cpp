// The poll list: its checks, its order and its cycling. The thread has no link here; AddEcr
// starts it, it ends at once without touching the list.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "server/line/pol_thread.h"

namespace till::hub {
namespace {

// Copies every slot of the fixed-size list, so empty slots show up as zeros after the numbers
// held.
std::vector<int32_t> ListOf(const TPolThread& thread) {
  std::array<int32_t, kMaxPolledEcrs> slots{};
  thread.GetEcrList(slots);
  return {slots.begin(), slots.end()};
}

// Pads with zeros to kMaxPolledEcrs, so {7} becomes 7 followed by zeros and equals ListOf when
// only 7 is held.
std::vector<int32_t> Expected(std::vector<int32_t> numbers) {
  numbers.resize(kMaxPolledEcrs, 0);
  return numbers;
}

// Returns the EPolThreadError text, or "(no exception)" so that a missing throw shows up as a text
// mismatch; any other exception type leaves the test.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EPolThreadError& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(PolThreadList, InvalidNumbersAreRefusedWithTheirTextAndLeaveTheListAlone) {
  TPolThread thread;
  thread.AddEcr(7);
  for (int bad : {0, 100, -1}) {
    // The expected text has no space before "is", e.g. "0is NOT valid ECR logical number !", and
    // RemoveEcr must refuse with the same text as AddEcr.
    const std::string text = std::to_string(bad) + "is NOT valid ECR logical number !";
    EXPECT_EQ(ErrorOf([&] { thread.AddEcr(bad); }), text);
    EXPECT_EQ(ErrorOf([&] { thread.RemoveEcr(bad); }), text);
  }
  EXPECT_EQ(ListOf(thread), Expected({7}));
}

TEST(PolThreadList, AddingKeepsAscendingOrderWithoutRepeatsAndNextEcrCycles) {
  TPolThread thread;
  EXPECT_EQ(thread.NextEcr(), -1);
  // The repeated 3 is dropped, and the out-of-order adds come back sorted.
  for (int n : {5, 3, 9, 3}) thread.AddEcr(n);
  EXPECT_EQ(ListOf(thread), Expected({3, 5, 9}));
  std::vector<int> order;
  // Seven calls over three entries wrap round: 3, 5, 9, 3, 5, 9, 3.
  for (int i = 0; i < 7; ++i) order.push_back(thread.NextEcr());
  EXPECT_EQ(order, (std::vector<int>{3, 5, 9, 3, 5, 9, 3}));
  thread.AddEcr(1);
  EXPECT_EQ(ListOf(thread), Expected({1, 3, 5, 9}));
}

TEST(PolThreadList, FullListRefusesEvenANumberItHolds) {
  TPolThread thread;
  std::vector<int32_t> all;
  for (int n = kMaxPolledEcrs; n >= 1; --n) thread.AddEcr(n);
  for (int n = 1; n <= kMaxPolledEcrs; ++n) all.push_back(n);
  EXPECT_EQ(ListOf(thread), all);
  // The full-list check comes before the duplicate check, so 5 is refused even though it is held.
  EXPECT_EQ(ErrorOf([&] { thread.AddEcr(5); }), "Too many ECRs !");
  EXPECT_EQ(ListOf(thread), all);
  thread.RemoveEcr(99);
  thread.AddEcr(5);  // present again, and now there is room: left alone
  all.back() = 0;
  EXPECT_EQ(ListOf(thread), all);
}

TEST(PolThreadList, RemovingClosesTheGapAndClearingEmptiesTheList) {
  TPolThread thread;
  for (int n : {3, 5, 9, 12}) thread.AddEcr(n);
  thread.RemoveEcr(5);
  EXPECT_EQ(ListOf(thread), Expected({3, 9, 12}));
  // Removing a number that is not held throws nothing and changes nothing.
  thread.RemoveEcr(7);  // not present
  EXPECT_EQ(ListOf(thread), Expected({3, 9, 12}));
  thread.RemoveEcr(12);
  EXPECT_EQ(ListOf(thread), Expected({3, 9}));
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) order.push_back(thread.NextEcr());
  EXPECT_EQ(order, (std::vector<int>{3, 9, 3, 9}));

  // After clearing, NextEcr gives -1 as on a new thread.
  thread.ClearEcrs();
  EXPECT_EQ(thread.NextEcr(), -1);
  EXPECT_EQ(ListOf(thread), Expected({}));
  thread.AddEcr(4);
  EXPECT_EQ(thread.NextEcr(), 4);  // the position starts anew
}

}  // namespace
}  // namespace till::hub
