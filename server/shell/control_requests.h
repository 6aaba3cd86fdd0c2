#pragma once
// What the running server answers on its control socket: the status report, a remote close
// and setting a password, the last two only with the administrator password, which is guarded
// against guessing like the SET passwords are. Reactor thread only.
#include <functional>
#include <string>

#include "server/shell/hub.h"
#include "server/shell/instance_messenger.h"

namespace till::hub {

// The name under which the control socket's wrong passwords are counted and logged.
inline constexpr const char* kControlSocketSource = "the control socket";

class TControlRequests {
 public:
  // close runs after the answer to a remote close with the right password.
  TControlRequests(THub& hub, std::function<void()> close) : hub_(hub), close_(std::move(close)) {}

  void Handle(int msgId, const std::string& text, const TSelfMessenger::Reply& reply);

  // The text of kMsgSetPassword.
  static std::string SetPasswordText(const std::string& admin, int position, const std::string& password);

 private:
  // Runs granted when the administrator password is right; answers "\0" when it is wrong and
  // kAnswerTooManyGuesses when it was not checked.
  void WithAdmin(const std::string& given, const TSelfMessenger::Reply& reply, std::function<void()> granted);

  THub& hub_;
  std::function<void()> close_;
};

}  // namespace till::hub
