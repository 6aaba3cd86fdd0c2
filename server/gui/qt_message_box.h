#pragma once
// The message box helper as Qt dialogs: application-modal, titled with the application title
// unless a title is given, buttons in the interface language.
#include <QMessageBox>

#include "common/message_box.h"

class QWidget;

namespace till::hub::gui {

// The tray program's every message box: OK alone, or Yes and No with No the default, the
// buttons in the interface language. Ok, or the button pressed.
MessageResult RunMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                            MessageButtons buttons, QWidget* parent);

class QtMessageBox : public MessageBoxHelper {
 public:
  MessageResult Show(std::string_view text, int kind, MessageButtons buttons,
                     std::string_view title) override;
};

}  // namespace till::hub::gui
