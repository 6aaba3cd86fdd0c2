#pragma once
// Events that one client address can cause many times a second (wrong passwords, refused
// connections, half-sent frames, resets) reach the log once per event and address per minute:
// the first at once, the ones that follow as a count when the minute is over. The event text
// names the address, so each address keeps its own count. One thread uses an instance.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace till::hub {

inline constexpr int64_t kAddressEventWindowMs = 60000;

class TAddressEvents {
 public:
  using Writer = std::function<void(const std::string& line)>;

  // Lines go to the writer; without one, to the log.
  explicit TAddressEvents(Writer write = {});

  void Note(const std::string& event, int64_t nowMs);
  // Writes the count of every event whose minute is over (all of them when final, at a stop)
  // and forgets events that did not recur.
  void Flush(int64_t nowMs, bool final = false);
  std::size_t Tracked() const { return windows_.size(); }

 private:
  struct Window {
    int64_t start = 0;
    uint64_t repeats = 0;  // since the last line about this event
  };
  void Write(const std::string& line);

  Writer write_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace till::hub
