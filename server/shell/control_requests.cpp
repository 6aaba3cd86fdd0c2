/*
 * Answers control socket messages by id. The status report needs no password. A remote close and a
 * password change must first pass WithAdmin, which checks the administrator password through the
 * gate's guessing guard. Replies are "\1" for done, "\0" for refused or unknown, or an error text.
 */
#include "server/shell/control_requests.h"

namespace till::hub {

std::string TControlRequests::SetPasswordText(const std::string& admin, int position,
                                              const std::string& password) {
  // For admin "ab", position 3 and password "xy", the text is 02 'a' 'b' 03 'x' 'y'.
  std::string text(1, static_cast<char>(admin.size()));
  text += admin;
  text += static_cast<char>(position);
  text += password;
  return text;
}

void TControlRequests::WithAdmin(const std::string& given, const TSelfMessenger::Reply& reply,
                                 std::function<void()> granted) {
  hub_.Gate().Check(
      kControlSocketSource,
      [this, given, reply, granted = std::move(granted)] {
        // A wrong password is counted against this source by the gate before the "\0" answer.
        if (hub_.CheckAdminPassword(given)) return granted();
        hub_.Gate().Failed(kControlSocketSource);
        reply(std::string(1, '\0'));
      },
      [reply] { reply(std::string(1, kAnswerTooManyGuesses)); });
}

void TControlRequests::Handle(int msgId, const std::string& text, const TSelfMessenger::Reply& reply) {
  switch (msgId) {
    case kMsgStatus: return reply(hub_.Monitor().RenderText());
    case kMsgRemoteClose:
      return WithAdmin(text, reply, [this, reply] {
        reply(std::string(1, '\1'));
        if (close_) close_();
      });
    case kMsgSetPassword: {
      const std::size_t adminLength = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
      // With admin length L, the text needs at least L+2 bytes: the length byte, the admin text
      // and the position byte. The new password may be empty.
      if (text.size() < 2 + adminLength) return reply("Broken request");
      const std::string admin = text.substr(1, adminLength);
      const int position = static_cast<uint8_t>(text[1 + adminLength]);
      const std::string password = text.substr(2 + adminLength);
      // Position 0 is the administrator password and 1 to 15 are the SET passwords, as
      // THub::SetPassword counts them. A bad position is refused before any password check, so it
      // costs no guess.
      if (position > 15) return reply("No such password: " + std::to_string(position));
      return WithAdmin(admin, reply, [this, reply, position, password] {
        const auto error = hub_.SetPassword(position, password);
        reply(error ? *error : std::string(1, '\1'));
      });
    }
    default: return reply(std::string(1, '\0'));
  }
}

}  // namespace till::hub
