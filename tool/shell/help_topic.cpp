/*
 * Picks the manual and the section that Help opens: the language comes from the locale variables,
 * the file falls back to English when no translated one exists, and the section is derived from
 * the page caption.
 */
#include "tool/shell/help_topic.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

namespace till::prog {

std::string HelpAnchor(std::string_view pageCaption) {
  std::string slug;
  bool gap = false;
  for (const char ch : pageCaption) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      // The check on slug keeps leading and trailing punctuation from adding dashes: " Set date! "
      // gives "page-set-date".
      if (gap && !slug.empty()) slug += '-';
      slug += static_cast<char>(std::tolower(c));
      gap = false;
    } else {
      gap = true;
    }
  }
  return slug.empty() ? std::string() : "page-" + slug;
}

std::string HelpLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v == nullptr || *v == '\0') continue;
    const std::string_view locale = v;
    // The first non-empty variable decides, even when it is not Bulgarian; later ones are not
    // consulted.
    return locale.substr(0, 2) == "bg" ? "BGR" : "";
  }
  return "";
}

std::filesystem::path HelpFileFor(const std::filesystem::path& base, const std::string& language) {
  const std::string b = base.string();
  if (!language.empty()) {
    const std::filesystem::path localized = b + "_" + language + ".html";
    std::error_code ec;
    // An error from exists counts as a missing file, so the English manual is used.
    if (std::filesystem::exists(localized, ec)) return localized;
  }
  return b + ".html";
}

}  // namespace till::prog
