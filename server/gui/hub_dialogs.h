#pragma once
// The tray program's dialogs and service windows, as its menu opens them. Each runs modally
// and returns when the user closes it.
#include <QString>

class QApplication;
class QWidget;

namespace till::hub {
class THub;
}

namespace till::hub::gui {

// "Settings": reached while the server is stopped, after the administrator password.
void ShowSettingsDialog(QWidget* parent, THub& hub);
// "Language Selection": the interface language of the next start.
void ShowLanguageDialog(QWidget* parent);
// "Search for ECRs" and "Test line" work on the server's line, so only while it is stopped.
void ShowSearchWindow(QWidget* parent, THub& hub);
void ShowTestWindow(QWidget* parent, THub& hub);
// Loads tillhub.<LNG> beside the executable per the saved per-user language; call before any
// window is made.
void InstallHubTranslator(QApplication& app);

// The message boxes of these dialogs: titled with the application's name, buttons in the
// interface language.
void ShowWarning(QWidget* parent, const QString& text);
bool AskYesNo(QWidget* parent, const QString& text);

}  // namespace till::hub::gui
