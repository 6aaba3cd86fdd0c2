#pragma once
// Slows password guessing down per client address. The first wrong passwords of an address
// cost nothing; once it has given kGuessFreeFailures wrong ones within a minute, its password
// checks run one at a time, kGuessSlotMs apart (at most ten answers a minute), until a minute
// passes with fewer wrong ones. The right password waits its turn as well: answering it at
// once would tell a guesser which word was right. One thread uses an instance.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace till::hub {

inline constexpr std::size_t kGuessFreeFailures = 5;
inline constexpr int64_t kGuessWindowMs = 60000;
inline constexpr int64_t kGuessSlotMs = kGuessWindowMs / 10;

class TGuessLimit {
 public:
  static constexpr int64_t kRefused = -1;

  // When the next password check of the address may run: 0 at once, else after that many
  // milliseconds (the slot is taken), or kRefused when its checks are booked a minute ahead
  // (the caller closes the connection without any check).
  int64_t Admit(const std::string& address, int64_t nowMs);
  // A wrong password from the address; true when this one put the address under the limit.
  bool Failed(const std::string& address, int64_t nowMs);
  bool Limited(const std::string& address, int64_t nowMs);
  // Forgets addresses that have been quiet for a minute.
  void Prune(int64_t nowMs);
  std::size_t Tracked() const { return entries_.size(); }

 private:
  struct Entry {
    std::deque<int64_t> failures;  // times of the wrong passwords of the last minute
    int64_t nextSlot = 0;
  };
  static void Forget(Entry& e, int64_t nowMs);

  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace till::hub
