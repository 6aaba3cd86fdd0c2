/*
 * Shows a message as a modal QMessageBox over the active window. The kind chooses the icon, the
 * text is translated, the Ok or Yes/No buttons get translated captions, and the pressed button
 * maps back to a MessageResult.
 */
#include "tool/gui/qt_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include "tool/gui/tillprog_translation.h"

namespace till::prog {

MessageResult QtMessageBox::Show(std::string_view text, int kind, MessageButtons buttons,
                                 std::string_view title) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (kind) {
    case mkWarning: icon = QMessageBox::Warning; break;
    case mkError: icon = QMessageBox::Critical; break;
    case mkInformation: icon = QMessageBox::Information; break;
    case mkQuestion: icon = QMessageBox::Question; break;
    // Any other kind shows no icon.
    default: break;
  }
  // An empty title falls back to the application title.
  const std::string heading = title.empty() ? ApplicationTitle() : std::string(title);
  QMessageBox box(icon, QString::fromStdString(heading), TrText(std::string(text)),
                  buttons == MessageButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                  QApplication::activeWindow());
  // The buttons in the interface language; the access keys come when the box shows.
  for (const auto& [button, caption] :
       {std::pair{QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}})
    if (QAbstractButton* b = box.button(button)) b->setText(TrText(caption));
  const int pressed = box.exec();
  // An Ok box returns Ok however it was closed.
  if (buttons == MessageButtons::Ok) return MessageResult::Ok;
  // In a Yes/No box anything but Yes, such as closing with Escape, counts as No.
  return pressed == QMessageBox::Yes ? MessageResult::Yes : MessageResult::No;
}

}  // namespace till::prog
