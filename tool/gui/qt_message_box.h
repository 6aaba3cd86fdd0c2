#pragma once
// The message box helper of the desktop GUI: a modal QMessageBox over the active window, titled
// with the application title unless a title is given.
#include "common/message_box.h"

namespace till::prog {

class QtMessageBox : public MessageBoxHelper {
 public:
  MessageResult Show(std::string_view text, int kind, MessageButtons buttons,
                     std::string_view title) override;
};

}  // namespace till::prog
