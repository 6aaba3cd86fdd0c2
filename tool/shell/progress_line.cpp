/*
 * Shows a worker's status and its ProgressMeter figures on a stream in one of three styles: Redraw
 * rewrites one line in place with '\r', Lines writes a new line per status with counted ones at
 * most once a second, and Quiet writes only notes. Show stores the status and count and calls
 * Draw, which builds the text with Figures; Tick redraws only in the Redraw style when a second
 * has passed without a status. End closes an open redrawn line; Note calls it before writing its
 * own line.
 */
#include "tool/shell/progress_line.h"

#include <algorithm>
#include <ostream>

namespace till::prog {
namespace {

constexpr auto kLineInterval = std::chrono::seconds(1);
constexpr int kBarWidth = 20;

// Characters, not bytes: the status texts may be Cyrillic.
std::size_t Utf8Width(const std::string& text) {
  std::size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "Жар" is 6 bytes and width
  // 3.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string CutToWidth(const std::string& text, std::size_t width) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Stops at the lead byte of character width+1, so a cut never splits a multibyte character:
    // with width 2, "abc" gives "ab".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == width) return text.substr(0, i);
  }
  return text;
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    // A line break inside a redrawn line would leave part of it on the line above.
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, ProgressStyle style, std::string caption,
                           Clock::time_point start, int columns)
    : out_(out),
      style_(style),
      columns_(std::max(columns, 20)),
      caption_(OneLine(std::move(caption))),
      meter_(start) {
  if (style_ != ProgressStyle::Quiet) out_ << caption_ << '\n' << std::flush;
}

std::string ProgressLine::Figures(Clock::time_point now) const {
  // Without a count only the status and the elapsed time show, and Lines and Redraw look alike.
  if (!meter_.HasCount()) return status_ + " (" + TimeText(meter_, now) + ")";
  const std::string figures = CountText(meter_) + ", " + TimeText(meter_, now);
  if (style_ == ProgressStyle::Lines) return status_ + ": " + figures;
  // The bar goes first when the line would not fit.
  const std::size_t room = std::size_t(columns_ - 1);
  std::string line = status_ + " " + BarText(meter_, kBarWidth, now) + " " + figures;
  if (Utf8Width(line) > room) line = status_ + " " + figures;
  return line;
}

void ProgressLine::Draw(Clock::time_point now) {
  lastShown_ = now;
  std::string line = Figures(now);
  if (style_ == ProgressStyle::Lines) {
    out_ << line << '\n' << std::flush;
    return;
  }
  line = CutToWidth(line, std::size_t(columns_ - 1));
  const std::size_t width = line.size();
  // Blanks hide the end of a longer line drawn before.
  if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
  out_ << '\r' << line << std::flush;
  shownWidth_ = width;
  lineOpen_ = true;
}

void ProgressLine::Show(const std::string& text, std::optional<ProgressCount> count, Clock::time_point now) {
  status_ = OneLine(text);
  if (count) meter_.Update(*count, now);
  if (style_ == ProgressStyle::Quiet) return;
  // Off a terminal only the row counts are thinned out; a status of its own (a retry) always shows.
  if (style_ == ProgressStyle::Lines && count && lastShown_ && now - *lastShown_ < kLineInterval) return;
  Draw(now);
}

void ProgressLine::Tick(Clock::time_point now) {
  // Lines output gets no ticks, and nothing ticks before the first Draw.
  if (style_ != ProgressStyle::Redraw || !lastShown_ || now - *lastShown_ < kLineInterval) return;
  Draw(now);
}

void ProgressLine::End() {
  // Only a Redraw line is left open; Lines output already ends each line with a newline.
  if (!lineOpen_) return;
  out_ << '\n' << std::flush;
  lineOpen_ = false;
}

void ProgressLine::Note(const std::string& text) {
  End();
  // Written in every style, Quiet too, after closing the redrawn line.
  out_ << caption_ << ": " << OneLine(text) << '\n' << std::flush;
}

void ProgressLine::Summary(const std::string& doneText, Clock::time_point now) {
  if (style_ == ProgressStyle::Quiet) return;
  std::string text = doneText.empty() ? caption_ : OneLine(doneText);
  // The row count is added only to the caption, and only when the job knew its total.
  if (doneText.empty() && meter_.HasCount() && meter_.Count().Total > 0)
    text += ": " + std::to_string(meter_.Count().Total) + " rows";
  out_ << text << " in " << FormatDuration(meter_.Elapsed(now)) << '\n' << std::flush;
}

}  // namespace till::prog
