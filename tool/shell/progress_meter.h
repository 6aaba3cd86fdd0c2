#pragma once
// What a progress view shows next to a worker's status text: how far the job is ("1200 of
// 7500", 16 %), how long it has run, its rate and the time it still needs. The GUI's dialog and
// the command line's progress line show the same figures from here.
#include <chrono>
#include <optional>
#include <string>

namespace till::prog {

// The row a worker is on and the rows of the job; Total 0 when the job does not know it (a read
// that goes on until the ECR refuses a row).
struct ProgressCount {
  long Done = 0;
  long Total = 0;
};

class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ProgressMeter(Clock::time_point start) : start_(start) {}

  // The worker reports row Done of Total as it starts on that row.
  void Update(ProgressCount count, Clock::time_point now);

  bool HasCount() const { return counted_; }
  ProgressCount Count() const { return count_; }
  // 0..100; none when the total is unknown.
  std::optional<int> Percent() const;
  std::chrono::seconds Elapsed(Clock::time_point now) const;
  // Rows finished per second since the first counted row; none until a row has finished and a
  // second has passed, so the first figures are not wild.
  std::optional<double> RatePerSecond(Clock::time_point now) const;
  // The rows still to do at that rate; none without a total or a rate.
  std::optional<std::chrono::seconds> TimeLeft(Clock::time_point now) const;

 private:
  Clock::time_point start_;
  bool counted_ = false;
  ProgressCount count_;
  long firstDone_ = 0;
  Clock::time_point firstAt_;
};

// "0:07", "12:30", "1:02:03".
std::string FormatClock(std::chrono::seconds s);
// The length of a whole job: "82 s" under two minutes, then "20 min 5 s", "1 h 2 min".
std::string FormatDuration(std::chrono::seconds s);
// "1200 of 7500 (16%)", or "1200" without a total.
std::string CountText(const ProgressMeter& meter);
// "elapsed 0:12, 45 per s, 2:20 left"; the parts that are not known yet are left out.
std::string TimeText(const ProgressMeter& meter, ProgressMeter::Clock::time_point now);
// A bar of width characters: "[#####.....]"; busy runs ('<=>' moving with the elapsed seconds)
// when the total is unknown.
std::string BarText(const ProgressMeter& meter, int width, ProgressMeter::Clock::time_point now);

}  // namespace till::prog
