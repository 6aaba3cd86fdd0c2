#pragma once
// Which page of Tillprog's user manual Help and F1 open: the manual of the user's language
// (Bulgarian for a "bg" locale, else English), at the section of the current page.
#include <filesystem>
#include <string>
#include <string_view>

namespace till::prog {

// The section of a page in the manual: "page-" and the page caption in lower case with every
// run of other characters than letters and digits as one "-" ("Set date and time" gives
// "page-set-date-and-time"); empty for an empty caption.
std::string HelpAnchor(std::string_view pageCaption);

// The three-letter abbreviation of the manual's language from LC_ALL, LC_MESSAGES or LANG:
// "BGR" for Bulgarian, else empty (English).
std::string HelpLanguage();

// base + "_" + language + ".html" when the language is set and that file exists, else
// base + ".html" (base: the manual's path without extension, see ProgramDocBase).
std::filesystem::path HelpFileFor(const std::filesystem::path& base, const std::string& language);

}  // namespace till::prog
