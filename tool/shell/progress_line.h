#pragma once
// The progress of a worker run on a text stream. On a terminal one line is redrawn in place with
// a bar, "n of total", the rate and the time left; into a pipe or a file plain lines come at most
// once a second; quiet shows nothing. A successful run ends with one summary line ("Read 7500
// item lines from ECR 1 in 82 s").
#include <iosfwd>
#include <optional>
#include <string>

#include "tool/shell/progress_meter.h"

namespace till::prog {

enum class ProgressStyle { Redraw, Lines, Quiet };

class ProgressLine {
 public:
  using Clock = ProgressMeter::Clock;

  // columns: the terminal's width; a redrawn line never reaches it, or the terminal would wrap
  // it and every redraw would leave a line behind.
  ProgressLine(std::ostream& out, ProgressStyle style, std::string caption, Clock::time_point start,
               int columns = 80);

  // A status text from the worker, with its count when the worker knows one.
  void Show(const std::string& text, std::optional<ProgressCount> count, Clock::time_point now);
  // Time passes without a new status (an ECR that is slow to answer): the redrawn line keeps
  // its clock going, once a second.
  void Tick(Clock::time_point now);
  // The run is over: the redrawn line is closed so that what follows starts on its own line.
  void End();
  // A line of its own under the progress, also when quiet (a stop says what it does).
  void Note(const std::string& text);
  // After a successful run: doneText says what was done (the caption when empty).
  void Summary(const std::string& doneText, Clock::time_point now);

 private:
  std::string Figures(Clock::time_point now) const;
  void Draw(Clock::time_point now);

  std::ostream& out_;
  ProgressStyle style_;
  int columns_;
  std::string caption_;
  ProgressMeter meter_;
  std::string status_;
  std::optional<Clock::time_point> lastShown_;
  std::size_t shownWidth_ = 0;
  bool lineOpen_ = false;
};

}  // namespace till::prog
