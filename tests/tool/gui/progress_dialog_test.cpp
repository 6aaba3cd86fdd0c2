// The modal progress dialog with fake workers: a run that ends by itself, Cancel and the close
// box while the worker keeps reporting (the dialog must keep serving its status calls while it
// waits), a failed run whose error shows once after the dialog has gone, and a cancel that makes
// the worker fail without an error box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <atomic>
#include <stdexcept>
#include <string>

#include "tests/tool/gui/gui_fixture.h"
#include "tool/gui/qt_progress_runner.h"
#include "tool/gui/small_progress_form.h"

namespace till::test {
using namespace till::prog;
namespace {

// Reports "Row n" until cancelled, or for Rows rows; throws FailText at row FailAt, or after a
// cancel when FailOnCancel.
class FakeWorker : public TSmProgressThread {
 public:
  int Rows = -1;  // -1: until cancelled
  int FailAt = 0;
  int Total = -1;  // >= 0: each row is reported with its count (0: total unknown)
  bool FailOnCancel = false;
  std::atomic<int> Done{0};

  ~FakeWorker() override { StopAndWait(); }

  void DoWork() override {
    for (int n = 1; Rows < 0 || n <= Rows; ++n) {
      if (n == FailAt) throw std::runtime_error("ECR answered with an error on row " + std::to_string(n));
      if (Total >= 0)
        SetStatus("Row " + std::to_string(n), n, Total);
      else
        SetStatus("Row " + std::to_string(n));
      Done = n;
      if (Terminated()) {
        if (FailOnCancel) throw std::runtime_error("Connection closed");
        return;
      }
    }
  }
};

bool FormExists() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TSmallProgressForm*>(w)) return true;
  return false;
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }

  // Presses the given way out once the worker has shown a few statuses.
  void CloseAfterStatuses(const std::function<void(TSmallProgressForm&)>& close) {
    runner.OnShow = [this, close](TSmallProgressForm& form) {
      caption = form.windowTitle();
      QObject::connect(&form, &TSmallProgressForm::StatusShown, &form, [&form, close](const QString& text) {
        // Queued: a status call is being served right now.
        if (text == "Row 3")
          QMetaObject::invokeMethod(
              &form, [&form, close] { close(form); }, Qt::QueuedConnection);
      });
    };
  }

  QtProgressRunner runner;
  RecordingBoxes boxes;
  QString caption;
};

TEST_F(ProgressDialogTest, ARunThatEndsClosesTheDialogByItself) {
  FakeWorker worker;
  worker.Rows = 50;
  QString lastShown;
  runner.OnShow = [&](TSmallProgressForm& form) {
    EXPECT_EQ(form.btnCancel->text(), "Cancel");
    QObject::connect(&form, &TSmallProgressForm::StatusShown, [&](const QString& t) { lastShown = t; });
  };
  EXPECT_TRUE(RunShowingError(runner, worker, "Read operators from ECR 1"));
  EXPECT_EQ(worker.Done, 50);
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(worker.StatusText, "Row 50");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(FormExists());
  EXPECT_EQ(worker.OnProgress, nullptr);  // the dialog let go of the worker
}

TEST_F(ProgressDialogTest, ACountingWorkerFillsTheBarAndTheFigures) {
  struct Case {
    int total;
    int maximum;        // of the bar: 0 means busy
    const char* count;  // at row 3
  };
  for (const Case& c : {Case{40, 40, "3 of 40 (5%)"}, Case{0, 0, "3"}}) {
    SCOPED_TRACE(c.total);
    FakeWorker worker;
    worker.Total = c.total;
    int maximum = -1, value = -1;
    QString count, time;
    bool frame = true, readOnly = false;
    runner.OnShow = [&](TSmallProgressForm& f) {
      // Read while row 3 is on show, then cancel once that call has been served.
      QObject::connect(&f, &TSmallProgressForm::StatusShown, &f, [&](const QString& text) {
        if (text != "Row 3") return;
        maximum = f.pbProgress->maximum();
        value = f.pbProgress->value();
        count = f.lblCount->text();
        time = f.lblTime->text();
        frame = f.eStat->hasFrame();
        readOnly = f.eStat->isReadOnly();
        QMetaObject::invokeMethod(
            &f, [&f] { f.btnCancel->click(); }, Qt::QueuedConnection);
      });
    };
    EXPECT_TRUE(RunShowingError(runner, worker, "Read ALL item lines from ECR 1"));
    EXPECT_EQ(maximum, c.maximum);
    // Two rows finished while the third is read.
    if (c.total > 0) {
      EXPECT_EQ(value, 2);
    }
    EXPECT_EQ(count.toStdString(), c.count);
    EXPECT_TRUE(time.startsWith("elapsed 0:0")) << time.toStdString();
    EXPECT_FALSE(frame);
    EXPECT_TRUE(readOnly);
  }
}

TEST_F(ProgressDialogTest, CancelAndTheCloseBoxStopAReportingWorkerWithoutAnError) {
  struct Case {
    const char* name;
    std::function<void(TSmallProgressForm&)> close;
  };
  for (const Case& c : {Case{"Cancel", [](TSmallProgressForm& f) { f.btnCancel->click(); }},
                        Case{"close box", [](TSmallProgressForm& f) { f.close(); }},
                        Case{"Escape", [](TSmallProgressForm& f) { f.reject(); }}}) {
    SCOPED_TRACE(c.name);
    FakeWorker worker;  // reports until cancelled
    CloseAfterStatuses(c.close);
    EXPECT_TRUE(RunShowingError(runner, worker, "Read operators from ECR 7"));
    EXPECT_EQ(caption, "Read operators from ECR 7");
    EXPECT_TRUE(worker.Terminated());
    EXPECT_TRUE(worker.Finished());
    EXPECT_GE(worker.Done, 3);
    EXPECT_FALSE(worker.Error.has_value());
    EXPECT_TRUE(boxes.shown.empty());
  }
}

TEST_F(ProgressDialogTest, AFailedRunShowsOneErrorAfterTheDialogHasGone) {
  FakeWorker worker;
  worker.FailAt = 1;
  bool dialogStillThere = true;
  boxes.OnShow = [&] { dialogStillThere = FormExists(); };
  EXPECT_FALSE(RunShowingError(runner, worker, "Write operators to ECR 1"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "ECR answered with an error on row 1");
  EXPECT_EQ(boxes.shown[0].Kind, mkError);
  EXPECT_FALSE(dialogStillThere);
  EXPECT_FALSE(worker.Error.has_value());  // handed over, no longer the worker's
}

TEST_F(ProgressDialogTest, AFailureCausedByTheCancelIsNotShown) {
  FakeWorker worker;
  worker.FailOnCancel = true;
  CloseAfterStatuses([](TSmallProgressForm& f) { f.btnCancel->click(); });
  EXPECT_TRUE(RunShowingError(runner, worker, "Read"));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(worker.Error.has_value());
}

TEST_F(ProgressDialogTest, OnlyOneRunAtATime) {
  FakeWorker outer;
  outer.Rows = 3;
  FakeWorker inner;
  inner.Rows = 1;
  bool refused = false;
  runner.OnShow = [&](TSmallProgressForm&) {
    try {
      QtProgressRunner second;
      second.RunWithProgress(inner, "second");
    } catch (const std::logic_error&) {
      refused = true;
    }
  };
  EXPECT_TRUE(RunShowingError(runner, outer, "first"));
  EXPECT_TRUE(refused);
  EXPECT_FALSE(inner.Started());
}

}  // namespace
}  // namespace till::test
