/*
 * Keeps the fixed SET rules as two pure functions over small integers. SetExcludes looks up a
 * symmetric table of conflicting SET pairs. HandlerFor maps a SET and a command number to a
 * handler: even SETs take only companion take and release, and odd SETs get their commands from a
 * switch per SET.
 */
#include "server/requests/set_rules.h"

#include <initializer_list>
#include <utility>

namespace till::hub {

bool SetExcludes(int s, int i) {
  if (s < 1 || s > 14 || i < 1 || i > 14) return false;
  if (s == i) return true;  // a held SET cannot be taken again, not even by its holder
  static constexpr std::pair<int, int> pairs[] = {
      {1, 3}, {1, 7}, {3, 7}, {3, 9}, {3, 11}, {3, 13}, {5, 7}, {7, 9}, {7, 11},
  };
  for (const auto& [a, b] : pairs) {
    // Each pair is listed once, so both orders are checked; e.g. SetExcludes(7, 3) matches the
    // entry {3, 7}.
    if ((a == s && b == i) || (a == i && b == s)) return true;
  }
  return false;
}

SetHandler HandlerFor(int s, int c) {
  using H = SetHandler;
  if (s < 1 || s > 14 || c < 1 || c > 19) return H::None;
  // Every even SET, e.g. 4, accepts only command 1 (take companion) and command 2 (release
  // companion).
  if (s % 2 == 0) {
    return c == 1 ? H::TakeCompanion : c == 2 ? H::ReleaseCompanion : H::None;
  }
  if (c == 1) return H::TakeSet;
  if (c == 2) return H::ReleaseSet;
  switch (s) {
    case 1:
    case 9:
    case 11:
      switch (c) {
        case 3: return H::CancelCommand;
        case 4: return H::AnswerRequest;
        case 5: return H::SkipRequest;
        case 7: return H::CommandState;
        // SET 11 has no command 8, while SETs 1 and 9 answer it with the "C;" variant; command 9
        // is a skip on SET 9 only.
        case 8: return s == 11 ? H::None : H::AnswerRequestC;
        case 9: return s == 9 ? H::SkipRequest : H::None;
        default: return H::None;
      }
    case 5:
      if (c == 3) return H::CancelCommand;
      if (c == 7) return H::CommandState;
      if ((c >= 4 && c <= 6) || (c >= 8 && c <= 13) || c == 17 || c == 19) return H::QueueCommand;
      return H::None;
    case 13:
      if (c == 3) return H::CancelCommand;
      if (c == 7) return H::CommandState;
      if ((c >= 4 && c <= 6) || (c >= 8 && c <= 18)) return H::QueueCommand;
      return H::None;
    default:  // 3 and 7: take and release only
      return H::None;
  }
}

}  // namespace till::hub
