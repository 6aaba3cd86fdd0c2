#pragma once
// One entry of a list of ECRs, as the programs and the server's ECR list write it: a logical
// number ("7") or a range of them ("3-12"), blanks around either part allowed.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace till {

// The first and last number of the entry; nullopt when it is no number 1..99 or no range of
// them with its first number not above its last.
std::optional<std::pair<int, int>> EcrRange(std::string_view entry);

// numbers sorted ascending, each once.
void SortUniqueEcrs(std::vector<int>& numbers);

}  // namespace till
