#pragma once
// Small helpers for the simulator's row texts: ';'-terminated fields, whole numbers and
// quantities as the ECR writes them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace till::sim {

// A whole decimal number and nothing else; nullopt otherwise.
std::optional<int64_t> ParseInt64(std::string_view s);
// The complete (';'-terminated) fields of a text.
std::vector<std::string> SplitFields(std::string_view s);
// Each field followed by ';'.
std::string JoinFields(const std::vector<std::string>& fields);
// "table;row;".
std::string RowHead(int64_t table, int64_t row);
// Thousandths with three decimals: 1500 -> "1.500".
std::string FormatQty(int64_t thousandths);

}  // namespace till::sim
