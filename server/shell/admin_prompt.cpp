#include "server/shell/admin_prompt.h"

#include "server/shell/typed_password.h"

namespace till::hub {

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

std::optional<std::string> TAdminPrompt::CheckGiven(std::string_view expected, std::string_view given,
                                                    int codeTable) {
  try {
    if (TypedPasswordBytes(given, codeTable) == expected) return std::nullopt;
  } catch (const EncodingError&) {
    // Text the code page cannot hold is no password a client could send: it is wrong.
  }
  return "Incorrect Password";
}

}  // namespace till::hub
