/*
 * Tells what a run stopped by a signal had done, working from its last status text. A text of the
 * form "verb what row" or "verb what row of rows" gives a count of whole rows, one fewer when the
 * row in flight was broken off. For Write or Delete, the text also warns about the partial change.
 * Any other text is quoted as it stands.
 */
#include "tool/shell/stop_report.h"

#include <regex>

namespace till::prog {
namespace {

// The regex makes what at least two characters long, so back() always has a character to read.
std::string Plural(const std::string& what) { return what.back() == 's' ? what : what + "s"; }

}  // namespace

std::string StopReport(const TRunStop& stop) {
  if (stop.LastStatus.empty()) return "stopped before the first row; nothing was sent to the ECR";
  // "<verb> <what> <row>" or "<verb> <what> <row> of <rows>"; <what> is words (and numbers).
  static const std::regex kRowStatus(
      R"(^(Read|Report|Write|Delete) ([A-Za-z][A-Za-z0-9 ]*?[A-Za-z]) (\d+)(?: of (\d+))?$)");
  std::smatch m;
  // Numbers of more than 9 digits fall back to the quoted text, so std::stol below stays within
  // the range of long.
  if (!std::regex_match(stop.LastStatus, m, kRowStatus) || m[3].length() > 9 || m[4].length() > 9) {
    return "stopped at \"" + stop.LastStatus + "\"" +
           (stop.RowInFlightBroken ? "; the row in flight may or may not have reached the ECR" : "");
  }
  const std::string verb = m[1];
  const std::string what = m[2];
  const long row = std::stol(m[3]);
  const bool changes = verb == "Write" || verb == "Delete";
  const std::string done = verb == "Write" ? "wrote" : verb == "Delete" ? "deleted" : "read";
  const long count = stop.RowInFlightBroken ? row - 1 : row;

  std::string text;
  if (count <= 0) {
    text = "nothing was " + std::string(verb == "Write" ? "written" : done);
  } else if (m[4].matched) {
    text = done + " " + std::to_string(count) + " of " + m[4].str() + " " + Plural(what);
  } else if (what.back() == 's') {
    text = done + " " + std::to_string(count) + " " + what;
  } else {
    // Without a total the rows read as a range, e.g. "Read PLU 5" gives "read PLUs 1-5".
    text = done + " " + Plural(what) + (count == 1 ? " 1" : " 1-" + std::to_string(count));
  }
  const bool all = m[4].matched && count == std::stol(m[4]);
  if (changes && count > 0 && !all) {
    text += verb == "Write" ? "; the ECR now holds a mix of old and new rows"
                            : "; the other rows were not deleted";
  }
  if (changes && stop.RowInFlightBroken)
    text += "; " + what + " " + m[3].str() + " may or may not have reached the ECR";
  return text;
}

}  // namespace till::prog
