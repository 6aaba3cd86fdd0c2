#pragma once
// The message box helper as Qt dialogs: application-modal, titled with the application title
// unless a title is given, buttons in the interface language.
#include "common/message_box.h"

namespace till::gui {

class QtMessageBox : public MessageBoxHelper {
 public:
  MessageResult Show(std::string_view text, int kind, MessageButtons buttons,
                     std::string_view title) override;
};

}  // namespace till::gui
