/*
 * Sends every message to the installed helper or, when none is installed, to a terminal box on
 * stdin and stderr made on first use. The application title sits behind its own mutex and fills in
 * an empty title. The installed pointer is not owned, so the helper must outlive its use.
 */
#include "common/message_box.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace till {
namespace {

std::mutex titleLock;
std::string& TitleStore() {
  static std::string title;
  return title;
}

std::atomic<MessageBoxHelper*> installed{nullptr};

const char* KindLabel(int kind) {
  switch (kind) {
    case mkWarning: return "Warning: ";
    case mkError: return "Error: ";
    case mkInformation: return "";
    case mkQuestion: return "";
    default: return "";
  }
}

}  // namespace

TerminalMessageBox::TerminalMessageBox(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

MessageResult TerminalMessageBox::Show(std::string_view text, int kind, MessageButtons buttons,
                                       std::string_view title) {
  const std::string heading = title.empty() ? ApplicationTitle() : std::string(title);
  if (!heading.empty()) out_ << heading << ": ";
  out_ << KindLabel(kind) << text;
  // Ok shows the message and returns Ok without reading anything.
  if (buttons == MessageButtons::Ok) {
    out_ << std::endl;
    return MessageResult::Ok;
  }
  out_ << " [y/N] " << std::flush;
  std::string answer;
  // End of input counts as No; the newline keeps later output off the prompt line.
  if (!std::getline(in_, answer)) {
    out_ << std::endl;
    return MessageResult::No;
  }
  // Only these four spellings are Yes; "YES" or "n" give No.
  return (answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes") ? MessageResult::Yes
                                                                                : MessageResult::No;
}

void SetApplicationTitle(std::string_view title) {
  std::lock_guard guard(titleLock);
  TitleStore() = std::string(title);
}

std::string ApplicationTitle() {
  std::lock_guard guard(titleLock);
  return TitleStore();
}

void InstallMessageBox(MessageBoxHelper* helper) { installed.store(helper); }

MessageResult ShowMessageBox(std::string_view text, int kind, MessageButtons buttons,
                             std::string_view title) {
  if (MessageBoxHelper* helper = installed.load()) return helper->Show(text, kind, buttons, title);
  static TerminalMessageBox terminal(std::cin, std::cerr);
  return terminal.Show(text, kind, buttons, title);
}

}  // namespace till
