#include <gtest/gtest.h>

#include <sstream>

#include "progress_fixture.h"
#include "tool/shell/terminal_progress_runner.h"

namespace till::test {
using namespace till::prog;
namespace {

TEST(ProgressRunner, TerminalLineShowsEachStatusInPlaceAndEndsTheLine) {
  ScriptedJob<TSmProgressThread> job;
  job.Statuses = {"Write department 10 of 11", "Write department 11 of 11", "Done"};
  std::ostringstream out;
  TerminalProgressRunner runner(out);
  const auto start = ProgressLine::Clock::now();
  runner.Now = [start] { return start; };
  runner.RunWithProgress(job, "Write departments to ECR 3");

  // The caption heads the run; each redraw starts at the line's beginning, a shorter text blanks
  // the rest of the longer one; a successful run ends with its summary.
  const std::string expected =
      "Write departments to ECR 3\n"
      "\rWrite department 10 of 11 (elapsed 0:00)"
      "\rWrite department 11 of 11 (elapsed 0:00)"
      "\rDone (elapsed 0:00)" +
      std::string(21, ' ') +
      "\n"
      "Write departments to ECR 3 in 0 s\n";
  EXPECT_EQ(out.str(), expected);
  EXPECT_FALSE(job.Error);
  // The run's hooks do not outlive it.
  EXPECT_EQ(job.OnProgress, nullptr);
  EXPECT_FALSE(job.OnDone);
}

TEST(ProgressRunner, FailedRunRaisesTheErrorAfterTheLineAndShowsOneBox) {
  ScriptedJob<TSmProgressThread> job;
  job.Statuses = {"Read discount 1 of 4"};
  job.Fail = [] { throw std::runtime_error("Error in command !\r\nError: 13"); };
  std::ostringstream out;
  TerminalProgressRunner runner(out);
  try {
    runner.RunWithProgress(job, "Read discounts");
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Error in command !\r\nError: 13");
    EXPECT_EQ(out.str().back(), '\n');  // the progress line has gone first
  }
  EXPECT_FALSE(job.Error);

  ScriptedJob<TSmProgressThread> again;
  again.Fail = [] { throw std::runtime_error("first row failed"); };
  RecordingMessageBox box;
  EXPECT_FALSE(RunShowingError(runner, again, "Read discounts"));
  ASSERT_EQ(box.Shown.size(), 1u);
  EXPECT_EQ(box.Shown[0].Text, "first row failed");
  EXPECT_EQ(box.Shown[0].Kind, mkError);
}

TEST(ProgressRunner, OnlyOneWorkerRunsAtATime) {
  std::ostringstream out;
  TerminalProgressRunner runner(out);
  ScriptedJob<TSmProgressThread> inner;
  ScriptedJob<TSmProgressThread> outer;
  outer.Fail = [&] { runner.RunWithProgress(inner, "inner"); };
  try {
    runner.RunWithProgress(outer, "outer");
    ADD_FAILURE() << "a second run was allowed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Another worker is already running");
  }
  EXPECT_FALSE(inner.Started());
  // The lock is released after the run.
  ScriptedJob<TSmProgressThread> next;
  EXPECT_NO_THROW(runner.RunWithProgress(next, "next"));
}

}  // namespace
}  // namespace till::test
