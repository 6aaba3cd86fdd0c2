#pragma once
// Runs a worker under the modal progress dialog, centred on the main window. The pages' views
// let go of their tables for the run (BeforeRun) and show them again after it (AfterRun): the
// worker alone touches a page's table while it runs.
#include <functional>

#include "tool/shell/progress_runner.h"

class QWidget;

namespace till::prog {

class TSmallProgressForm;

class QtProgressRunner : public IProgressRunner {
 public:
  explicit QtProgressRunner(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }

  void RunWithProgress(TSmProgressThread& worker, const std::string& caption) override;

  std::function<void()> BeforeRun;
  std::function<void()> AfterRun;
  // Called with the dialog once it is shown (screenshots, tests).
  std::function<void(TSmallProgressForm&)> OnShow;

 private:
  QWidget* owner_;
};

}  // namespace till::prog
