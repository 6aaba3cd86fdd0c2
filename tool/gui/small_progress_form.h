#pragma once
// The modal progress dialog of a worker run: "Status:", the worker's last status text and
// Cancel. Closing it in any way while the worker runs cancels the worker and waits for it; the
// worker's status texts reach it through a blocking call that it keeps serving while it waits.
#include <QDialog>
#include <atomic>
#include <string>

#include "tool/shell/progress_sink.h"
#include "tool/shell/sm_progress_thread.h"
#include "tool/shell/sync_call_queue.h"

class QLineEdit;
class QPushButton;

namespace till {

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
  // Waits until the worker's thread body has ended, serving its status calls meanwhile.
  void WaitForWorker();

  QLineEdit* eStat = nullptr;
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
  void HookWorker();
  void UnhookWorker();

  SyncCallQueue calls_;
  std::atomic<long> callsPosted_{0};
  long callsServed_ = 0;  // dialog thread only
  std::atomic<bool> ended_{false};
  bool hooked_ = false;
  std::function<void()> oldTerminate_;
};

}  // namespace till
