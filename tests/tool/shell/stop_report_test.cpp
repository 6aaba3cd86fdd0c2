// A run stopped by SIGINT or SIGTERM: it ends after the row in flight (or, past the grace time,
// breaks it off), and the report says in plain words how far the work got.
#include "tool/shell/stop_report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <sstream>
#include <thread>

#include "common/ticks.h"
#include "progress_fixture.h"
#include "tool/shell/stop_signals.h"
#include "tool/shell/terminal_progress_runner.h"

namespace till::test {
using namespace till::prog;
namespace {

TEST(StopReport, SaysHowFarTheWorkGot) {
  struct Case {
    std::string status;
    bool broken;
    std::string report;
  };
  const Case cases[] = {
      {"Read item line 253 of 7500", false, "read 253 of 7500 item lines"},
      {"Write item line 1123 of 7500", false,
       "wrote 1123 of 7500 item lines; the ECR now holds a mix of old and new rows"},
      {"Write item line 7500 of 7500", false, "wrote 7500 of 7500 item lines"},
      {"Read operator 5", false, "read operators 1-5"},
      {"Write operator 1", false, "wrote operators 1; the ECR now holds a mix of old and new rows"},
      {"Read items 40", false, "read 40 items"},
      {"Delete item 3 of 9", false, "deleted 3 of 9 items; the other rows were not deleted"},
      {"Read table 5 row 1", false, "read table 5 rows 1"},
      // A row broken off in flight is not counted, and a change may or may not have happened.
      {"Read discount row 4", true, "read discount rows 1-3"},
      {"Write department 12 of 30", true,
       "wrote 11 of 30 departments; the ECR now holds a mix of old and new rows; department 12 may or may "
       "not "
       "have reached the ECR"},
      {"Write operator 1", true, "nothing was written; operator 1 may or may not have reached the ECR"},
      {"Write Line: 5 from: 64", false, "stopped at \"Write Line: 5 from: 64\""},
      {"Delete all items", true,
       "stopped at \"Delete all items\"; the row in flight may or may not have reached the ECR"},
      {"", false, "stopped before the first row; nothing was sent to the ECR"},
  };
  for (const Case& c : cases) EXPECT_EQ(StopReport({SIGINT, c.status, c.broken}), c.report) << c.status;
}

// Walks ten rows; row 3 waits until the run has been told to stop (or is broken off).
class TenRowJob : public TSmProgressThread {
 public:
  std::atomic<int> Rows{0};
  std::atomic<bool> InRowThree{false};
  std::atomic<bool> Broken{false};
  bool FinishRowThree = true;  // false: row 3 never ends by itself, only a hard cancel ends it

  void Cancel() override {
    Broken = true;
    TSmProgressThread::Cancel();
  }
  void DoWork() override {
    for (int n = 1; n <= 10; ++n) {
      SetStatus("Write department " + std::to_string(n) + " of 10");
      if (n == 3) {
        InRowThree = true;
        const int64_t deadline = TickMs() + 20000;
        while (TickMs() < deadline && !Broken && !(FinishRowThree && Terminated())) usleep(1000);
        if (Broken) throw std::runtime_error("the link was closed");
      }
      ++Rows;
      if (Terminated()) return;
    }
  }
};

TEST(StoppedRun, EndsAfterTheRowInFlightAndRecordsHowFarItGot) {
  TenRowJob job;
  std::ostringstream out;
  TerminalProgressRunner runner(out);
  std::thread presser([&] {
    const int64_t deadline = TickMs() + 20000;
    while (!job.InRowThree && TickMs() < deadline) usleep(1000);
    kill(getpid(), SIGTERM);
  });
  EXPECT_NO_THROW(runner.RunWithProgress(job, "Write departments to ECR 1"));
  presser.join();

  EXPECT_EQ(job.Rows, 3);
  EXPECT_FALSE(job.Broken);
  EXPECT_FALSE(job.Error);
  ASSERT_TRUE(runner.Stop());
  EXPECT_EQ(runner.Stop()->Signal, SIGTERM);
  EXPECT_EQ(runner.Stop()->LastStatus, "Write department 3 of 10");
  EXPECT_FALSE(runner.Stop()->RowInFlightBroken);
  EXPECT_NE(
      out.str().find(
          "\nWrite departments to ECR 1: stopping after the row in flight (SIGTERM again stops at once)\n"),
      std::string::npos)
      << out.str();
  // The handler is gone with the run: the default action of SIGTERM is back.
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);

  // A later run of the same program does not start once a stop came.
  const StopSignalScope wholeRun;
  raise(SIGINT);
  TenRowJob next;
  EXPECT_NO_THROW(runner.RunWithProgress(next, "Write departments to ECR 1"));
  EXPECT_FALSE(next.Started());
  EXPECT_EQ(runner.Stop()->Signal, SIGTERM);  // the first stop is the one reported
}

TEST(StoppedRun, ARowThatOutlastsTheGraceTimeIsBrokenOffAndSaysSo) {
  TenRowJob job;
  job.FinishRowThree = false;
  std::ostringstream out;
  TerminalProgressRunner runner(out);
  runner.StopGrace = std::chrono::milliseconds(200);
  std::thread presser([&] {
    const int64_t deadline = TickMs() + 20000;
    while (!job.InRowThree && TickMs() < deadline) usleep(1000);
    kill(getpid(), SIGINT);
  });
  EXPECT_NO_THROW(runner.RunWithProgress(job, "Write departments to ECR 1"));
  presser.join();
  EXPECT_TRUE(job.Broken);
  EXPECT_EQ(job.Rows, 2);
  EXPECT_FALSE(job.Error);  // the broken call's failure is not shown as an error
  ASSERT_TRUE(runner.Stop());
  EXPECT_TRUE(runner.Stop()->RowInFlightBroken);
  EXPECT_EQ(
      StopReport(*runner.Stop()),
      "wrote 2 of 10 departments; the ECR now holds a mix of old and new rows; department 3 may or may not "
      "have reached the ECR");
}

}  // namespace
}  // namespace till::test
