/*
 * Turns an ECR list text into the "all" flag or a list of numbers. The text is split at commas,
 * and each trimmed piece goes to EcrRange, which gives a first..last pair or nothing for a bad
 * piece.
 */
#include "tool/fleet/ecr_list.h"

#include <string>

#include "common/ecr_range.h"

namespace till::prog {
namespace {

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
  // The test is <= so the piece after the last comma is read too. For "1-3,7", the pieces "1-3"
  // and "7" give 1, 2, 3 and 7. An empty text or a trailing comma hands an empty piece to
  // EcrRange.
  while (start <= whole.size()) {
    std::size_t end = whole.find(',', start);
    if (end == std::string_view::npos) end = whole.size();
    const std::string_view part = Trimmed(whole.substr(start, end - start));
    const auto range = EcrRange(part);
    if (!range)
      throw EEcrListError("Bad ECR list \"" + std::string(text) + "\": \"" + std::string(part) +
                          "\" is not an ECR number 1..99 or a range like 1-20");
    for (int n = range->first; n <= range->second; ++n) list.Numbers.push_back(n);
    start = end + 1;
  }
  // Overlapping pieces such as "3,1-3" add repeats and can arrive out of order; this step settles
  // them before the list is returned.
  SortUniqueEcrs(list.Numbers);
  return list;
}

}  // namespace till::prog
