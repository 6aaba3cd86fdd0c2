/*
 * Turns the shared message box helper's requests into Qt message boxes. Show picks the caption and
 * icon and decodes the text as UTF-8, then hands them to RunMessageBox, which builds an
 * application-modal box over the active window.
 */
#include "server/gui/qt_message_box.h"

#include <QApplication>
#include <QPushButton>

namespace till::hub::gui {
namespace {

// A kind outside the four known ones gets no icon rather than failing.
QMessageBox::Icon IconOf(int kind) {
  switch (kind) {
    case mkWarning: return QMessageBox::Warning;
    case mkError: return QMessageBox::Critical;
    case mkInformation: return QMessageBox::Information;
    case mkQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// Button texts are translated under the "QtMessageBox" context, so they follow the interface
// language.
QString Tr(const char* text) { return QCoreApplication::translate("QtMessageBox", text); }

}  // namespace

MessageResult RunMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                            MessageButtons buttons, QWidget* parent) {
  QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
  box.setWindowModality(Qt::ApplicationModal);
  // With OK alone there is nothing to choose, so the result is Ok however the box was closed.
  if (buttons == MessageButtons::Ok) {
    box.addButton(Tr("OK"), QMessageBox::AcceptRole);
    box.exec();
    return MessageResult::Ok;
  }
  QPushButton* yes = box.addButton(Tr("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(Tr("&No"), QMessageBox::NoRole);
  // No is the default so that Enter does not confirm. Any ending other than pressing Yes reports
  // No.
  box.setDefaultButton(no);
  box.exec();
  return box.clickedButton() == yes ? MessageResult::Yes : MessageResult::No;
}

MessageResult QtMessageBox::Show(std::string_view text, int kind, MessageButtons buttons,
                                 std::string_view title) {
  // An empty title falls back to the application title.
  const std::string caption(title.empty() ? ApplicationTitle() : std::string(title));
  return RunMessageBox(IconOf(kind), QString::fromStdString(caption),
                       QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), buttons,
                       QApplication::activeWindow());
}

}  // namespace till::hub::gui
