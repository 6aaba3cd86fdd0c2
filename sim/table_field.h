#pragma once
// One field of a simulated ECR table row: what kind of value it holds, its limits and its
// default, and how the ECR takes a value written into it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace till::sim {

struct TableField {
  enum class Kind {
    Text,     // any bytes but ';', cut to MaxLen as the ECR's memory is
    Integer,  // whole number within Min..Max; an empty write keeps the stored value
    Amount,   // decimal with '.', two decimals, within Min..Max hundredths; empty keeps
    Hex,      // exactly MaxLen hex digits (logo lines)
  };
  Kind kind = Kind::Text;
  int64_t min = 0;
  int64_t max = 0;
  std::size_t maxLen = 0;
  // Default value; "{n}" in it stands for the row number.
  std::string def;

  static TableField Text(std::size_t maxLen, std::string def = {});
  static TableField Int(int64_t min, int64_t max, std::string def = "0");
  static TableField Money(int64_t minHundredths, int64_t maxHundredths, std::string def = "0.00");
  static TableField HexDigits(std::size_t count);

  // The default for row n.
  std::string Default(int row) const;
  // The value stored after `written` is written over `stored`; nullopt when the ECR refuses it.
  std::optional<std::string> Accept(std::string_view written, const std::string& stored) const;
};

}  // namespace till::sim
