#pragma once
// The rule every protected tray item follows before it acts: one administrator prompt at a
// time (a second request while one is open only brings the program to the front), and an
// empty stored password lets the action run at once without any prompt.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace till::hub {

class TAdminPrompt {
 public:
  enum TResult { prGranted, prCancelled, prAlreadyOpen };

  // Shows the prompt for the expected password modally; true when it closed with OK. The
  // prompt itself keeps asking until the right password or Cancel.
  using ShowPrompt = std::function<bool(const std::string& expected)>;

  explicit TAdminPrompt(ShowPrompt show) : show_(std::move(show)) {}

  TResult Ask(const std::string& expected);
  bool Open() const { return open_; }

  // The prompt's OK: nullopt when the typed text, in the PC code page of codeTable, is the
  // expected (stored) password exactly, case counting; else the error text. Text that code
  // page cannot hold is no stored password either.
  static std::optional<std::string> CheckGiven(std::string_view expected, std::string_view given,
                                               int codeTable);

 private:
  ShowPrompt show_;
  bool open_ = false;
};

}  // namespace till::hub
