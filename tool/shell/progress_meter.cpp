/*
 * Keeps the start time, the first counted report and the latest count, and derives the percent,
 * rate and time left from them; the free functions turn these into the texts a view shows. The
 * rate is measured from the first report rather than from the start, so time spent before any
 * count does not lower it. Until Update has been called, Percent, RatePerSecond and TimeLeft give
 * none.
 */
#include "tool/shell/progress_meter.h"

#include <algorithm>
#include <cmath>

namespace till::prog {

using std::chrono::duration;
using std::chrono::seconds;

void ProgressMeter::Update(ProgressCount count, Clock::time_point now) {
  // The first report sets the base of the rate: its Done and its time.
  if (!counted_) {
    counted_ = true;
    firstDone_ = count.Done;
    firstAt_ = now;
  }
  count_ = count;
}

std::optional<int> ProgressMeter::Percent() const {
  if (!counted_ || count_.Total <= 0) return std::nullopt;
  // The row being worked on is not finished yet.
  const long finished = std::clamp(count_.Done - 1, 0L, count_.Total);
  return int(finished * 100 / count_.Total);
}

seconds ProgressMeter::Elapsed(Clock::time_point now) const {
  return std::chrono::duration_cast<seconds>(now - start_);
}

std::optional<double> ProgressMeter::RatePerSecond(Clock::time_point now) const {
  if (!counted_) return std::nullopt;
  const long rows = count_.Done - firstDone_;
  const double secs = duration<double>(now - firstAt_).count();
  // No finished row since the first report, or less than a second, gives no rate.
  if (rows <= 0 || secs < 1.0) return std::nullopt;
  return rows / secs;
}

std::optional<seconds> ProgressMeter::TimeLeft(Clock::time_point now) const {
  const auto rate = RatePerSecond(now);
  if (!rate || count_.Total <= 0) return std::nullopt;
  // The row in progress still counts as left: Total 100, Done 41 and 2 rows per second leave 60
  // rows, 30 s; ceil rounds a part second up.
  const long left = std::max(0L, count_.Total - (count_.Done - 1));
  return seconds(long(std::ceil(double(left) / *rate)));
}

std::string FormatClock(seconds s) {
  // A negative duration shows as 0:00.
  const long total = std::max(0L, long(s.count()));
  const long h = total / 3600, m = total / 60 % 60, sec = total % 60;
  char text[32];
  if (h > 0)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", h, m, sec);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", m, sec);
  return text;
}

std::string FormatDuration(seconds s) {
  const long total = std::max(0L, long(s.count()));
  if (total < 120) return std::to_string(total) + " s";
  if (total < 3600) return std::to_string(total / 60) + " min " + std::to_string(total % 60) + " s";
  return std::to_string(total / 3600) + " h " + std::to_string(total / 60 % 60) + " min";
}

std::string CountText(const ProgressMeter& meter) {
  if (!meter.HasCount()) return {};
  const ProgressCount c = meter.Count();
  if (c.Total <= 0) return std::to_string(c.Done);
  return std::to_string(c.Done) + " of " + std::to_string(c.Total) + " (" + std::to_string(*meter.Percent()) +
         "%)";
}

std::string TimeText(const ProgressMeter& meter, ProgressMeter::Clock::time_point now) {
  std::string text = "elapsed " + FormatClock(meter.Elapsed(now));
  if (const auto rate = meter.RatePerSecond(now)) {
    char figure[32];
    // One decimal below 10 per second, whole numbers from there on.
    std::snprintf(figure, sizeof figure, *rate < 10 ? "%.1f" : "%.0f", *rate);
    text += std::string(", ") + figure + " per s";
  }
  if (const auto left = meter.TimeLeft(now)) text += ", " + FormatClock(*left) + " left";
  return text;
}

std::string BarText(const ProgressMeter& meter, int width, ProgressMeter::Clock::time_point now) {
  width = std::max(width, 3);
  std::string bar(std::size_t(width), '.');
  if (const auto percent = meter.Percent()) {
    // Fills percent*width/100 places, rounded down: 16 % of 20 gives 3 '#'.
    std::fill_n(bar.begin(), std::size_t(*percent * width / 100), '#');
  } else {
    // at runs 0..width-3, so the three-character marker always fits: with width 20 it ends at
    // index 19 at the latest.
    const int at = int(meter.Elapsed(now).count() % (width - 2));
    bar.replace(std::size_t(at), 3, "<=>");
  }
  return "[" + bar + "]";
}

}  // namespace till::prog
