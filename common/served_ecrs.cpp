/*
 * Builds and reads the Text of the ECR list answer. ServedEcrsText writes each number followed by
 * a semicolon, and switches to ranges only when that plain list would not fit in one message.
 * ParseServedEcrs accepts either form, part by part, through EcrRange.
 */
#include "common/served_ecrs.h"

#include "common/client_message.h"
#include "common/ecr_range.h"

namespace till {
namespace {

constexpr std::size_t kTextRoom = kMaxMessageSize - kMessageHeaderSize;

}  // namespace

std::string ServedEcrsText(const std::vector<int>& numbers) {
  std::string plain;
  for (int n : numbers) plain += std::to_string(n) + ";";
  if (plain.size() <= kTextRoom) return plain;
  // 99 ECRs take 288 characters one by one; with their runs as ranges any list fits.
  std::string ranged;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    // Only runs of three or more become ranges, because "4-5;" is no shorter than "4;5;". For
    // example 1,2,3,5 gives "1-3;5;".
    if (j - i >= 2) {
      ranged += std::to_string(numbers[i]) + "-" + std::to_string(numbers[j]) + ";";
    } else {
      for (std::size_t k = i; k <= j; ++k) ranged += std::to_string(numbers[k]) + ";";
    }
    i = j + 1;
  }
  return ranged;
}

std::optional<std::vector<int>> ParseServedEcrs(std::string_view text) {
  std::vector<int> numbers;
  while (!text.empty()) {
    const auto end = text.find(';');
    // A last part without its semicolon refuses the whole text, so "1;2" is no list.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, end);
    text.remove_prefix(end + 1);
    const auto range = EcrRange(part);
    if (!range) return std::nullopt;
    for (int n = range->first; n <= range->second; ++n) numbers.push_back(n);
  }
  SortUniqueEcrs(numbers);
  return numbers;
}

}  // namespace till
