#include "tool/fleet/ecr_list.h"

#include <algorithm>
#include <optional>
#include <string>

namespace till::prog {
namespace {

std::optional<int> LogicalNumber(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 99) return std::nullopt;
  return value;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

EcrList ParseEcrList(std::string_view text) {
  EcrList list;
  const std::string_view whole = Trimmed(text);
  if (whole == "all") {
    list.All = true;
    return list;
  }
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find(',', start);
    if (end == std::string_view::npos) end = whole.size();
    const std::string_view part = Trimmed(whole.substr(start, end - start));
    const auto dash = part.find('-');
    const auto first = LogicalNumber(Trimmed(part.substr(0, dash)));
    const auto last = dash == std::string_view::npos ? first : LogicalNumber(Trimmed(part.substr(dash + 1)));
    if (!first || !last || *last < *first)
      throw EEcrListError("Bad ECR list \"" + std::string(text) + "\": \"" + std::string(part) +
                          "\" is not an ECR number 1..99 or a range like 1-20");
    for (int n = *first; n <= *last; ++n) list.Numbers.push_back(n);
    start = end + 1;
  }
  std::sort(list.Numbers.begin(), list.Numbers.end());
  list.Numbers.erase(std::unique(list.Numbers.begin(), list.Numbers.end()), list.Numbers.end());
  return list;
}

}  // namespace till::prog
