#pragma once
// The interface language: Qt translation files beside the executable, named like it with a
// three-letter language abbreviation as extension (tillhub.BGR, tillhub.ENU), and a per-user
// choice of which one to load at the next start.
//
// The per-user choice lives in $XDG_CONFIG_HOME/tillhub/locales.ini (~/.config/tillhub/ when
// XDG_CONFIG_HOME is unset), section [Locales], one key per executable path whose value is the
// abbreviation, so two installations of one user keep separate choices.
#include <filesystem>
#include <string>
#include <vector>

namespace till::hub {

struct TLanguage {
  std::string Abbrev;  // "BGR"
  std::string Name;    // "Bulgarian"
};

enum class TLanguageResult { Same, Stored, NotFound, WriteFailed, NotResource, Failed };

struct TLanguageOutcome {
  TLanguageResult Result = TLanguageResult::Same;
  std::string Message;       // empty: nothing to show
  bool CloseDialog = false;  // otherwise the dialog stays open
  bool AskClose = false;     // Message is a Yes/No question; Yes closes the program
};

inline constexpr const char* kConfirmLanguageChange = "Are sure you want to change language?";

class TLanguageSelection {
 public:
  // Determines the active language: the user's choice when its file exists, else the
  // system's language when its file exists, else none.
  // helpBase: the help files' path without extension; empty: the executable's.
  TLanguageSelection(std::filesystem::path executable, std::filesystem::path settingsFile,
                     std::filesystem::path helpBase = {});

  // $XDG_CONFIG_HOME/tillhub/locales.ini or ~/.config/tillhub/locales.ini.
  static std::filesystem::path DefaultSettingsFile();
  // The system's known languages, sorted by name.
  static const std::vector<TLanguage>& KnownLanguages();
  // The abbreviation of the user's language from LC_ALL, LC_MESSAGES or LANG; empty if unknown.
  static std::string SystemLanguage();
  // The flag picture of an abbreviation (any case): bgr 1, enu 2, rus 3, ukr 4, fra 5, lth 6,
  // eti 7, anything else 0.
  static int FlagIndex(const std::string& abbrev);

  const std::string& Active() const { return active_; }  // empty: none
  int ActiveFlag() const { return FlagIndex(active_); }
  std::string ActiveCaption() const;  // "Active Language: Bulgarian" / "No Active Language"
  // Known languages whose file lies beside the executable, sorted by name.
  std::vector<TLanguage> Available() const;
  // The language file for an abbreviation, extension upper-cased.
  std::filesystem::path ResourceFile(const std::string& abbrev) const;

  // OK: a different language needs kConfirmLanguageChange answered Yes before Apply.
  bool NeedsConfirmation(const std::string& abbrev) const;
  TLanguageOutcome Apply(const std::string& abbrev);

  // The help file for the active language.
  std::filesystem::path HelpFile() const;

 private:
  std::string StoredChoice() const;
  bool FileExists(const std::string& abbrev) const;

  std::filesystem::path executable_;
  std::filesystem::path settingsFile_;
  std::filesystem::path helpBase_;
  std::string active_;
};

// The first existing of base+lang+ext1, base+lang+ext2, base+"_"+lang+ext1,
// base+"_"+lang+ext2, base+ext1, base+ext2; base+ext1 when none exists. The help here is
// HTML, so the extensions are ".html" and ".htm".
std::filesystem::path ChooseHelpFile(const std::filesystem::path& base, const std::string& language,
                                     const std::string& ext1 = ".html", const std::string& ext2 = ".htm");

}  // namespace till::hub
