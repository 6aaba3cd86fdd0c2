#pragma once
// The modal progress dialog of a worker run: "Status:", the worker's last status text, a bar
// with "n of total", the elapsed time, the rate and the time left when the worker counts its
// rows, and Cancel. Closing it in any way while the worker runs cancels the worker and waits for it; the
// worker's status texts reach it through a blocking call that it keeps serving while it waits.
#include <QDialog>
#include <atomic>
#include <string>

#include "tool/shell/progress_meter.h"
#include "tool/shell/progress_sink.h"
#include "tool/shell/sm_progress_thread.h"
#include "tool/shell/sync_call_queue.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace till::prog {

class TSmallProgressForm : public QDialog, private IProgressSink {
  Q_OBJECT

 public:
  explicit TSmallProgressForm(QWidget* parent = nullptr);
  ~TSmallProgressForm() override;

  // The worker to run; none closes the dialog as soon as it shows.
  TSmProgressThread* Worker = nullptr;

  // Closes the dialog from any thread (the worker's OnDone).
  void PostClose();
  // The status text, in the dialog's thread.
  void ShowStatus(const std::string& text);
  // The status text with the row the worker is on, in the dialog's thread.
  void ShowProgress(const std::string& text, ProgressCount count);
  // Waits until the worker's thread body has ended, serving its status calls meanwhile.
  void WaitForWorker();

  QLineEdit* eStat = nullptr;
  QProgressBar* pbProgress = nullptr;
  QLabel* lblCount = nullptr;  // "1200 of 7500 (16%)"
  QLabel* lblTime = nullptr;   // "elapsed 0:12, 45 per s, 2:20 left"
  QPushButton* btnCancel = nullptr;

 signals:
  void StatusShown(const QString& text);

 public:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // IProgressSink, in the worker thread.
  void ShowStatus(TSmProgressThread& sender, const std::string& text) override;
  void ShowProgress(TSmProgressThread& sender, const std::string& text, ProgressCount count) override;
  void ShowTimes();
  void HookWorker();
  void UnhookWorker();

  SyncCallQueue calls_;
  std::atomic<long> callsPosted_{0};
  long callsServed_ = 0;  // dialog thread only
  std::atomic<bool> ended_{false};
  bool hooked_ = false;
  std::function<void()> oldTerminate_;
  ProgressMeter meter_{ProgressMeter::Clock::now()};
  QTimer* clock_ = nullptr;
};

}  // namespace till::prog
