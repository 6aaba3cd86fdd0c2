/*
 * Opens the tray program's dialogs modally and gives them common message boxes titled with the
 * application's display name. The search and test windows first check the hub through
 * ServerStopped and refuse with a warning while it runs. InstallHubTranslator installs the
 * translation of the saved language, if there is one.
 */
#include "server/gui/hub_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTranslator>

#include "common/log_file.h"
#include "server/dialogs/language_selection.h"
#include "server/gui/language_dialog.h"
#include "server/gui/qt_message_box.h"
#include "server/gui/search_window.h"
#include "server/gui/settings_dialog.h"
#include "server/gui/test_window.h"
#include "server/shell/hub.h"

namespace till::hub::gui {
namespace {

// The service tools open the line themselves; the server must not hold it.
bool ServerStopped(QWidget* parent, THub& hub) {
  if (!hub.Running()) return true;
  ShowWarning(parent, QCoreApplication::translate("HubDialogs", "Stop the server first !"));
  return false;
}

}  // namespace

void ShowWarning(QWidget* parent, const QString& text) {
  RunMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), text, MessageButtons::Ok,
                parent);
}

// True only when the box reports Yes; any other result gives false.
bool AskYesNo(QWidget* parent, const QString& text) {
  return RunMessageBox(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                       MessageButtons::YesNo, parent) == MessageResult::Yes;
}

void ShowSettingsDialog(QWidget* parent, THub& hub) {
  TfmSettings dialog(hub, parent);
  dialog.exec();
}

void ShowLanguageDialog(QWidget* parent) {
  TfmLanguage dialog(parent);
  dialog.exec();
}

void ShowSearchWindow(QWidget* parent, THub& hub) {
  if (!ServerStopped(parent, hub)) return;
  TfmSearch window(hub, parent);
  window.exec();
}

void ShowTestWindow(QWidget* parent, THub& hub) {
  if (!ServerStopped(parent, hub)) return;
  TfmTest window(hub, parent);
  window.exec();
}

void InstallHubTranslator(QApplication& app) {
  const TLanguageSelection languages(HubExecutable(), TLanguageSelection::DefaultSettingsFile());
  // With no saved language no translator is installed, and the source English texts show.
  if (languages.Active().empty()) return;
  const QString file = QString::fromStdString(languages.ResourceFile(languages.Active()).string());
  // Parented to the application so it lives as long as the application. A file that does not load
  // is logged and the translator deleted, leaving the interface untranslated.
  auto* translator = new QTranslator(&app);
  if (!translator->load(file)) {
    WriteLog("Cannot load the language file " + file.toStdString());
    delete translator;
    return;
  }
  QApplication::installTranslator(translator);
}

}  // namespace till::hub::gui
