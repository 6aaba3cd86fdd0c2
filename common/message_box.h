#pragma once
// The programs' one way to ask or tell the user something: a text, a kind, a button set and a
// title. The GUIs install a dialog implementation; command-line programs and tests use the
// terminal one or their own.
#include <iosfwd>
#include <string>
#include <string_view>

namespace till {

enum MessageKind : int { mkWarning = 0, mkError = 1, mkInformation = 2, mkQuestion = 3 };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No };

class MessageBoxHelper {
 public:
  virtual ~MessageBoxHelper() = default;
  // kind: 0 warning, 1 error, 2 information, 3 question, anything else no icon.
  // An empty title means the application title.
  virtual MessageResult Show(std::string_view text, int kind, MessageButtons buttons,
                             std::string_view title) = 0;
};

// Writes the message to a stream; for Yes/No it reads an answer ("y"/"yes"/"n"/"no") from the
// input stream, and takes No when the input ends or is not a terminal answer.
class TerminalMessageBox : public MessageBoxHelper {
 public:
  TerminalMessageBox(std::istream& in, std::ostream& out);
  MessageResult Show(std::string_view text, int kind, MessageButtons buttons,
                     std::string_view title) override;

 private:
  std::istream& in_;
  std::ostream& out_;
};

void SetApplicationTitle(std::string_view title);
std::string ApplicationTitle();

// The helper in use (a terminal one on stdin/stderr until another is installed).
void InstallMessageBox(MessageBoxHelper* helper);
MessageResult ShowMessageBox(std::string_view text, int kind, MessageButtons buttons = MessageButtons::Ok,
                             std::string_view title = {});

}  // namespace till
