#pragma once
// The Text of the server's answer to its ECR list query (command 2 on SET 255): the logical
// numbers of the ECRs its status lists, each followed by ";" ("1;3;7;", empty when none). A
// list too long for one message writes its runs of three or more as "first-last;" instead.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace till {

inline constexpr uint8_t kCmdListEcrs = 2;

// numbers: ascending, no repeats, each 1..99.
std::string ServedEcrsText(const std::vector<int>& numbers);
// The numbers ascending without repeats; nullopt for a text that is no such list.
std::optional<std::vector<int>> ParseServedEcrs(std::string_view text);

}  // namespace till
