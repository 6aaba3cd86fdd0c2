#include "server/shell/admin_prompt.h"

namespace till {

TAdminPrompt::TResult TAdminPrompt::Ask(const std::string& expected) {
  if (open_) return prAlreadyOpen;
  if (expected.empty()) return prGranted;
  // The modal prompt runs a nested event loop, in which the tray can ask again.
  struct OpenFlag {
    bool& flag;
    explicit OpenFlag(bool& f) : flag(f) { flag = true; }
    ~OpenFlag() { flag = false; }
  } guard(open_);
  return show_(expected) ? prGranted : prCancelled;
}

std::optional<std::string> TAdminPrompt::CheckGiven(std::string_view expected,
                                                    std::string_view given) {
  if (given == expected) return std::nullopt;
  return "Incorrect Password";
}

}  // namespace till
