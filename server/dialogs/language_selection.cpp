/*
 * Picks the interface language and records the user's choice for the next start. At construction
 * the stored choice wins if its translation file exists beside the executable. Otherwise the
 * language of the system locale is used, again only if its file exists. Apply checks that the
 * chosen file exists and begins with the Qt translation header, then writes the abbreviation to
 * the per-user INI keyed by executable path. It leaves active_ unchanged. HelpFile and the caption
 * and flag helpers all read active_.
 */
#include "server/dialogs/language_selection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <system_error>
#include <utility>

#include "common/ini_file.h"
#include "common/log_file.h"

namespace till::hub {
namespace {

constexpr const char* kSection = "Locales";

struct TKnownLanguage {
  const char* Abbrev;
  const char* Name;
  const char* Locale;  // the POSIX locale it stands for
};

// In preference order for a locale that names only the language ("en" is ENU).
constexpr TKnownLanguage kKnown[] = {
    {"BGR", "Bulgarian", "bg_BG"},
    {"CSY", "Czech", "cs_CZ"},
    {"DAN", "Danish", "da_DK"},
    {"DEU", "German", "de_DE"},
    {"ELL", "Greek", "el_GR"},
    {"ENU", "English (United States)", "en_US"},
    {"ENG", "English (United Kingdom)", "en_GB"},
    {"ESP", "Spanish", "es_ES"},
    {"ETI", "Estonian", "et_EE"},
    {"FIN", "Finnish", "fi_FI"},
    {"FRA", "French", "fr_FR"},
    {"HRV", "Croatian", "hr_HR"},
    {"HUN", "Hungarian", "hu_HU"},
    {"ITA", "Italian", "it_IT"},
    {"LTH", "Lithuanian", "lt_LT"},
    {"LVI", "Latvian", "lv_LV"},
    {"MKI", "Macedonian", "mk_MK"},
    {"MON", "Mongolian", "mn_MN"},
    {"NLD", "Dutch", "nl_NL"},
    {"NOR", "Norwegian", "nb_NO"},
    {"PLK", "Polish", "pl_PL"},
    {"PTB", "Portuguese (Brazil)", "pt_BR"},
    {"PTG", "Portuguese (Portugal)", "pt_PT"},
    {"ROM", "Romanian", "ro_RO"},
    {"RUS", "Russian", "ru_RU"},
    {"SKY", "Slovak", "sk_SK"},
    {"SLV", "Slovenian", "sl_SI"},
    {"SRB", "Serbian (Cyrillic)", "sr_RS"},
    {"SRL", "Serbian (Latin)", "sr_RS@latin"},
    {"SVE", "Swedish", "sv_SE"},
    {"TRK", "Turkish", "tr_TR"},
    {"UKR", "Ukrainian", "uk_UA"},
};

// The first bytes of every Qt translation file.
constexpr std::array<unsigned char, 16> kQmMagic = {0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95,
                                                    0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Matching ignores case, so "enu" finds the ENU entry; an abbreviation not in kKnown gives
// nullptr.
const TKnownLanguage* FindKnown(const std::string& abbrev) {
  const std::string u = Upper(abbrev);
  for (const TKnownLanguage& l : kKnown) {
    if (u == l.Abbrev) return &l;
  }
  return nullptr;
}

// Throws when the file cannot be opened, which Apply's outer catch turns into Failed. A file
// shorter than the header returns false and is reported as NotResource.
bool IsTranslationFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + file.string());
  std::array<char, kQmMagic.size()> head{};
  in.read(head.data(), head.size());
  if (in.gcount() != static_cast<std::streamsize>(head.size())) return false;
  return std::equal(head.begin(), head.end(), kQmMagic.begin(),
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

}  // namespace

// The stored value is upper-cased before it becomes active_; SystemLanguage already returns the
// table's upper-case form. When neither file exists, active_ stays empty.
TLanguageSelection::TLanguageSelection(std::filesystem::path executable, std::filesystem::path settingsFile,
                                       std::filesystem::path helpBase)
    : executable_(std::move(executable)),
      settingsFile_(std::move(settingsFile)),
      helpBase_(std::move(helpBase)) {
  const std::string stored = StoredChoice();
  if (!stored.empty() && FileExists(stored)) {
    active_ = Upper(stored);
    return;
  }
  const std::string system = SystemLanguage();
  if (!system.empty() && FileExists(system)) active_ = system;
}

std::filesystem::path TLanguageSelection::DefaultSettingsFile() {
  std::filesystem::path dir;
  // A variable that is set but empty counts as unset and falls through to the next choice.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    dir = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".config";
  } else {
    dir = ".config";
  }
  return dir / "tillhub" / "locales.ini";
}

const std::vector<TLanguage>& TLanguageSelection::KnownLanguages() {
  // Built once, on first use, and sorted by display name rather than abbreviation, so "Croatian"
  // (HRV) comes before "Czech" (CSY).
  static const std::vector<TLanguage> sorted = [] {
    std::vector<TLanguage> v;
    for (const TKnownLanguage& l : kKnown) v.push_back({l.Abbrev, l.Name});
    std::sort(v.begin(), v.end(), [](const TLanguage& a, const TLanguage& b) { return a.Name < b.Name; });
    return v;
  }();
  return sorted;
}

std::string TLanguageSelection::SystemLanguage() {
  std::string locale;
  // The first non-empty variable wins even when it names no known locale. LC_ALL=C hides
  // LANG=de_DE.UTF-8, and "C" then matches neither pass, so the result is empty.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      locale = v;
      break;
    }
  }
  // "sr_RS.UTF-8@latin" -> "sr_RS@latin"
  std::string modifier;
  if (const auto at = locale.find('@'); at != std::string::npos) {
    modifier = locale.substr(at);
    locale.erase(at);
  }
  if (const auto dot = locale.find('.'); dot != std::string::npos) locale.erase(dot);
  const std::string full = locale + modifier;
  for (const TKnownLanguage& l : kKnown) {
    if (full == l.Locale) return l.Abbrev;
  }
  // Fallback on the language part alone. For "en_AU", no full locale matches, lang becomes "en",
  // and the first entry whose locale starts with "en_" is en_US, so ENU is returned.
  const std::string lang = locale.substr(0, locale.find('_'));
  if (lang.empty()) return {};
  for (const TKnownLanguage& l : kKnown) {
    if (std::string_view(l.Locale).substr(0, lang.size() + 1) == lang + "_") return l.Abbrev;
  }
  return {};
}

int TLanguageSelection::FlagIndex(const std::string& abbrev) {
  static constexpr const char* kFlags[] = {"BGR", "ENU", "RUS", "UKR", "FRA", "LTH", "ETI"};
  const std::string u = Upper(abbrev);
  // Returns the 1-based position in kFlags: "bgr" gives 1, "eti" gives 7, anything else gives 0.
  for (int i = 0; i < 7; ++i) {
    if (u == kFlags[i]) return i + 1;
  }
  return 0;
}

std::string TLanguageSelection::ActiveCaption() const {
  const TKnownLanguage* l = FindKnown(active_);
  if (!l) return "No Active Language";
  return std::string("Active Language: ") + l->Name;
}

std::filesystem::path TLanguageSelection::ResourceFile(const std::string& abbrev) const {
  std::filesystem::path file = executable_;
  // For an executable /opt/x/tillhub and "bgr", the result is /opt/x/tillhub.BGR. Any existing
  // extension on the executable is replaced, not kept.
  file.replace_extension("." + Upper(abbrev));
  return file;
}

bool TLanguageSelection::FileExists(const std::string& abbrev) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(ResourceFile(abbrev), ec);
}

std::vector<TLanguage> TLanguageSelection::Available() const {
  std::vector<TLanguage> offered;
  for (const TLanguage& l : KnownLanguages()) {
    // Iterates the name-sorted list, so the offered languages keep that order.
    if (FileExists(l.Abbrev)) offered.push_back(l);
  }
  return offered;
}

std::string TLanguageSelection::StoredChoice() const {
  try {
    IniFile ini(settingsFile_);
    ini.Load();
    // The key is the whole executable path, which keeps separate installations apart.
    return ini.ReadString(kSection, executable_.string());
  } catch (const std::exception& e) {
    // An unreadable setting counts as no choice; the system language applies.
    LogException("TLanguageSelection.StoredChoice", e);
    return {};
  }
}

bool TLanguageSelection::NeedsConfirmation(const std::string& abbrev) const {
  // Comparison happens after upper-casing. With no active language, any non-empty abbreviation
  // needs confirmation.
  return Upper(abbrev) != active_;
}

TLanguageOutcome TLanguageSelection::Apply(const std::string& abbrev) {
  // Choosing the running language closes the dialog silently and writes nothing.
  if (!NeedsConfirmation(abbrev)) return {TLanguageResult::Same, {}, true, false};
  try {
    const std::filesystem::path file = ResourceFile(abbrev);
    // Existence is checked before the header is read, so a missing file yields NotFound rather
    // than a read error caught as Failed.
    if (!std::filesystem::exists(file)) {
      return {TLanguageResult::NotFound, file.string() + "\r\nnot found", false, false};
    }
    if (!IsTranslationFile(file)) {
      return {TLanguageResult::NotResource, file.string() + "\r\nis not a resource file", false, false};
    }
    try {
      // The directory is created and the existing INI loaded first, so the keys of other
      // executables survive the save.
      std::filesystem::create_directories(settingsFile_.parent_path());
      IniFile ini(settingsFile_);
      ini.Load();
      ini.WriteString(kSection, executable_.string(), Upper(abbrev));
      ini.Save();
    } catch (const std::exception& e) {
      LogException("TLanguageSelection.Apply", e);
      return {TLanguageResult::WriteFailed, "Unable to open created Reg Key", false, false};
    }
    // active_ is not updated here; the caption, the flag and HelpFile keep showing the running
    // language until restart.
    return {TLanguageResult::Stored,
            "Language changed.\r\nThe program needs restart for chages to take effect.\r\n"
            "Close program now?",
            true, true};
  } catch (const std::exception& e) {
    // Catches throws from the existence check and from IsTranslationFile's open failure.
    LogException("TLanguageSelection.Apply", e);
    return {TLanguageResult::Failed, "ERROR", false, false};
  }
}

std::filesystem::path TLanguageSelection::HelpFile() const {
  std::filesystem::path base = helpBase_;
  if (base.empty()) {
    // Without a help base, the executable's path minus its extension is used, for example
    // /opt/x/tillhub.
    base = executable_;
    base.replace_extension();
  }
  return ChooseHelpFile(base, active_);
}

std::filesystem::path ChooseHelpFile(const std::filesystem::path& base, const std::string& language,
                                     const std::string& ext1, const std::string& ext2) {
  const std::string b = base.string();
  // With base /x/tillhub and language BGR, the candidates start /x/tillhubBGR.html and
  // /x/tillhub_BGR.html. With an empty language, the first two candidates equal the last two.
  const std::filesystem::path candidates[] = {
      b + language + ext1,
      b + language + ext2,
      b + "_" + language + ext1,
      b + "_" + language + ext2,
      b + ext1,
      b + ext2,
  };
  // The error_code overload makes an unreadable candidate count as absent instead of throwing.
  std::error_code ec;
  for (const auto& c : candidates) {
    if (std::filesystem::exists(c, ec)) return c;
  }
  // Returned even though it does not exist, so callers always get a path.
  return b + ext1;
}

}  // namespace till::hub
