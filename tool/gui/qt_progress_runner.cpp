#include "tool/gui/qt_progress_runner.h"

#include <QTimer>

#include "tool/gui/small_progress_form.h"

namespace till::prog {

void QtProgressRunner::RunWithProgress(TSmProgressThread& worker, const std::string& caption) {
  ProgressRunLock lock;
  if (BeforeRun) BeforeRun();
  struct Reattach {
    std::function<void()>& after;
    ~Reattach() {
      if (after) after();
    }
  } reattach{AfterRun};
  {
    TSmallProgressForm dialog(owner_);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.Worker = &worker;
    if (OnShow) {
      QTimer::singleShot(0, &dialog, [this, &dialog] {
        if (OnShow) OnShow(dialog);
      });
    }
    dialog.exec();
    dialog.WaitForWorker();
  }
  if (worker.Error) {
    // The error now belongs to the caller, who shows it after the dialog has gone.
    auto error = std::move(*worker.Error);
    worker.Error.reset();
    throw error;
  }
}

}  // namespace till::prog
