#pragma once
// "Language Selection": the interface language that the next start loads, over
// TLanguageSelection.
#include <QDialog>
#include <filesystem>
#include <memory>

#include "server/dialogs/language_selection.h"

class QComboBox;
class QLabel;

namespace till::hub::gui {

// The path the language files are named after: the running executable, or for an installed
// program its name in the program's share folder.
std::filesystem::path HubExecutable();
// The help file (HTML manual) of the active language.
std::filesystem::path HubHelpFile();
// Opens the help file of the active language in the user's browser.
void OpenHubHelp();

class TfmLanguage : public QDialog {
  Q_OBJECT

 public:
  explicit TfmLanguage(QWidget* parent = nullptr, std::filesystem::path executable = HubExecutable(),
                       std::filesystem::path settingsFile = TLanguageSelection::DefaultSettingsFile());
  ~TfmLanguage() override;

  void accept() override;

  // The name of a language in the interface language.
  static QString LanguageName(const std::string& abbrev);

  QLabel* imgActive;
  QLabel* lblActive;
  QComboBox* cbLanguages;
  QLabel* imgSelected;

 private:
  void ShowSelectedFlag();
  QString OutcomeText(const TLanguageOutcome& outcome, const std::string& abbrev) const;

  std::unique_ptr<TLanguageSelection> languages_;
};

}  // namespace till::hub::gui
