// The figures of a progress view (share done, elapsed time, rate, time left) and the progress
// line of the command-line tool in its three styles, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tool/shell/progress_line.h"
#include "tool/shell/progress_meter.h"

namespace till::test {
using namespace till::prog;
namespace {

using Clock = ProgressMeter::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

const Clock::time_point t0 = Clock::time_point() + seconds(1000);

TEST(ProgressMeter, RateAndTimeLeftFollowTheRowsFinishedSinceTheFirstCount) {
  struct Case {
    long done, total;
    milliseconds after;  // since the first count (row 1 at t0 + 2 s, after the session opened)
    std::optional<int> percent;
    std::optional<double> rate;
    std::optional<long> leftSeconds;
  };
  const Case cases[] = {
      // The first row: nothing finished yet, no rate, no estimate.
      {1, 7500, milliseconds(0), 0, std::nullopt, std::nullopt},
      // Rows finished but under a second: no rate yet, it would be wild.
      {40, 7500, milliseconds(500), 0, std::nullopt, std::nullopt},
      // 90 rows in 2 s: 45 a second, 7410 rows left -> 165 s (rounded up).
      {91, 7500, milliseconds(2000), 1, 45.0, 165},
      {3751, 7500, milliseconds(75000), 50, 50.0, 75},
      // The last row is being worked on: one row left.
      {7500, 7500, milliseconds(150000), 99, 7499 / 150.0, 1},
      // Unknown total: a rate, no share and no estimate.
      {31, 0, milliseconds(3000), std::nullopt, 10.0, std::nullopt},
  };
  for (const Case& c : cases) {
    ProgressMeter meter(t0);
    meter.Update({1, c.total}, t0 + seconds(2));
    const auto now = t0 + seconds(2) + c.after;
    meter.Update({c.done, c.total}, now);
    SCOPED_TRACE(std::to_string(c.done) + " of " + std::to_string(c.total));
    EXPECT_EQ(meter.Percent(), c.percent);
    ASSERT_EQ(meter.RatePerSecond(now).has_value(), c.rate.has_value());
    if (c.rate) {
      EXPECT_NEAR(*meter.RatePerSecond(now), *c.rate, 1e-9);
    }
    const auto left = meter.TimeLeft(now);
    ASSERT_EQ(left.has_value(), c.leftSeconds.has_value());
    if (left) {
      EXPECT_EQ(left->count(), *c.leftSeconds);
    }
    EXPECT_EQ(meter.Elapsed(now), std::chrono::duration_cast<seconds>(now - t0));
  }
}

TEST(ProgressMeter, ASilentEcrSlowsTheRateAndLengthensTheEstimate) {
  ProgressMeter meter(t0);
  meter.Update({1, 100}, t0);
  meter.Update({11, 100}, t0 + seconds(10));
  const auto before = *meter.TimeLeft(t0 + seconds(10));
  // No new row for 30 s: the same count, later.
  const auto after = *meter.TimeLeft(t0 + seconds(40));
  EXPECT_EQ(before, seconds(90));
  EXPECT_EQ(after, seconds(360));
}

TEST(ProgressMeter, TextsOfTimesCountsAndBars) {
  EXPECT_EQ(FormatClock(seconds(7)), "0:07");
  EXPECT_EQ(FormatClock(seconds(750)), "12:30");
  EXPECT_EQ(FormatClock(seconds(3723)), "1:02:03");
  EXPECT_EQ(FormatDuration(seconds(82)), "82 s");
  EXPECT_EQ(FormatDuration(seconds(1205)), "20 min 5 s");
  EXPECT_EQ(FormatDuration(seconds(3720)), "1 h 2 min");

  ProgressMeter meter(t0);
  EXPECT_EQ(CountText(meter), "");
  EXPECT_EQ(TimeText(meter, t0 + seconds(3)), "elapsed 0:03");
  meter.Update({1, 7500}, t0);
  meter.Update({1201, 7500}, t0 + seconds(24));
  EXPECT_EQ(CountText(meter), "1201 of 7500 (16%)");
  EXPECT_EQ(TimeText(meter, t0 + seconds(24)), "elapsed 0:24, 50 per s, 2:06 left");
  EXPECT_EQ(BarText(meter, 10, t0), "[#.........]");

  ProgressMeter slow(t0);
  slow.Update({1, 0}, t0);
  slow.Update({4, 0}, t0 + seconds(2));
  EXPECT_EQ(CountText(slow), "4");
  EXPECT_EQ(TimeText(slow, t0 + seconds(2)), "elapsed 0:02, 1.5 per s");
  // Unknown total: a busy marker that moves with the seconds.
  EXPECT_EQ(BarText(slow, 10, t0 + seconds(2)), "[..<=>.....]");
}

TEST(ProgressLine, EachStyleWritesWhatItsReaderNeeds) {
  const std::string caption = "Read ALL item lines from ECR 1";
  auto run = [&](ProgressStyle style, int columns = 120) {
    std::ostringstream out;
    ProgressLine line(out, style, caption, t0, columns);
    for (long row = 1; row <= 21; ++row)
      line.Show("Read item line " + std::to_string(row) + " of 40", ProgressCount{row, 40},
                t0 + milliseconds(100 * row));
    line.Tick(t0 + milliseconds(2500));  // a slow answer
    line.Tick(t0 + milliseconds(3200));
    line.End();
    line.Summary("Read 40 item lines from ECR 1", t0 + seconds(82));
    return out.str();
  };

  const std::string lines = run(ProgressStyle::Lines);
  // Plain lines at most once a second: rows 1, 11 and 21 (at 0.1, 1.1 and 2.1 s); no redraws.
  EXPECT_EQ(lines, caption +
                       "\n"
                       "Read item line 1 of 40: 1 of 40 (0%), elapsed 0:00\n"
                       "Read item line 11 of 40: 11 of 40 (25%), elapsed 0:01, 10 per s, 0:03 left\n"
                       "Read item line 21 of 40: 21 of 40 (50%), elapsed 0:02, 10 per s, 0:02 left\n"
                       "Read 40 item lines from ECR 1 in 82 s\n");

  const std::string redraw = run(ProgressStyle::Redraw);
  EXPECT_EQ(redraw.find('\n'), caption.size());
  // One redraw per status, plus one for the tick a second after the last one.
  EXPECT_EQ(std::count(redraw.begin(), redraw.end(), '\r'), 22);
  EXPECT_EQ(std::count(redraw.begin(), redraw.end(), '\n'), 3);
  EXPECT_NE(
      redraw.find("\rRead item line 21 of 40 [##########..........] 21 of 40 (50%), elapsed 0:03, 6.5 per s, "
                  "0:04 left\n"),
      std::string::npos)
      << redraw;
  EXPECT_NE(redraw.find("\nRead 40 item lines from ECR 1 in 82 s\n"), std::string::npos);

  // On a narrower terminal the bar goes first, then the end of the line: a line as wide as the
  // terminal would wrap and leave a copy behind at every redraw.
  const std::string narrow = run(ProgressStyle::Redraw, 80);
  EXPECT_NE(narrow.find("\rRead item line 21 of 40 21 of 40 (50%), elapsed 0:03, 6.5 per s, 0:04 left\n"),
            std::string::npos)
      << narrow;
  const std::string tiny = run(ProgressStyle::Redraw, 40);
  EXPECT_NE(tiny.find("\rRead item line 21 of 40 21 of 40 (50%),\n"), std::string::npos) << tiny;

  EXPECT_EQ(run(ProgressStyle::Quiet), "");
}

TEST(ProgressLine, SummaryWithoutADoneTextUsesTheCaptionAndTheRows) {
  std::ostringstream out;
  ProgressLine line(out, ProgressStyle::Lines, "Write departments to ECR 2", t0);
  line.Show("Write department row 32", ProgressCount{32, 32}, t0 + seconds(1));
  line.End();
  line.Summary("", t0 + seconds(5));
  EXPECT_EQ(out.str(),
            "Write departments to ECR 2\nWrite department row 32: 32 of 32 (96%), elapsed 0:01\n"
            "Write departments to ECR 2: 32 rows in 5 s\n");
}

}  // namespace
}  // namespace till::test
