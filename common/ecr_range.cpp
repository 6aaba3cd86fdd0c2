/*
 * Parses one ECR list entry. It trims the entry, splits it at the first dash and reads each side
 * as a whole number from 1 to 99. A lone number becomes a range of itself.
 */
#include "common/ecr_range.h"

#include <algorithm>
#include <charconv>

namespace till {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<int> EcrNumber(std::string_view text) {
  text = Trimmed(text);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole trimmed text, so "7x" or "+7" is rejected.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > 99) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::pair<int, int>> EcrRange(std::string_view entry) {
  entry = Trimmed(entry);
  const auto dash = entry.find('-');
  const auto first = EcrNumber(entry.substr(0, dash));
  // "3-12" gives (3, 12) and "7" gives (7, 7); "12-3" fails the order check below.
  const auto last = dash == std::string_view::npos ? first : EcrNumber(entry.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return std::pair{*first, *last};
}

void SortUniqueEcrs(std::vector<int>& numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

}  // namespace till
