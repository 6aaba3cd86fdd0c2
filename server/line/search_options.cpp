/*
 * Checks the search window's typed ECR range and its ticked-speed count, in the window's order. It
 * returns the first failing check's text together with the field that should take the focus.
 */
#include "server/line/search_options.h"

#include <charconv>

namespace till::hub {

std::optional<int> EcrNumberFromText(std::string_view text) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  // "08" gives 8, but "+5", " 5", "5a", "0" and "100" give nothing. The empty test keeps
  // from_chars' result on empty text from mattering.
  if (text.empty() || ec != std::errc() || ptr != end || n < 1 || n > 99) return std::nullopt;
  return n;
}

std::optional<OptionError> CheckSearchOptions(std::string_view fromEcr, std::string_view toEcr,
                                              std::size_t markedSpeeds) {
  const auto from = EcrNumberFromText(fromEcr);
  if (!from) return OptionError{std::string(kBadFromEcr), SearchField::FromEcr};
  const auto to = EcrNumberFromText(toEcr);
  if (!to) return OptionError{std::string(kBadToEcr), SearchField::ToEcr};
  if (*from > *to) return OptionError{std::string(kFromAboveTo), SearchField::FromEcr};
  if (markedSpeeds == 0) return OptionError{std::string(kNoSpeedMarked), SearchField::Speeds};
  return std::nullopt;
}

}  // namespace till::hub
