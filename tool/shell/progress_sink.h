#pragma once
// Where a worker's status texts go. The view decides how a text reaches its own thread; the
// call returns only after the text was shown, so a worker never races ahead of its view.
#include <string>

#include "tool/shell/progress_meter.h"

namespace till::prog {

class TSmProgressThread;

class IProgressSink {
 public:
  virtual ~IProgressSink() = default;
  // Called from the worker thread; the GUI sink makes a blocking call into the GUI thread.
  virtual void ShowStatus(TSmProgressThread& sender, const std::string& text) = 0;
  // A status text with the row the job is on; a view without a bar shows the text alone.
  virtual void ShowProgress(TSmProgressThread& sender, const std::string& text, ProgressCount) {
    ShowStatus(sender, text);
  }
};

}  // namespace till::prog
