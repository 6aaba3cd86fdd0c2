#pragma once
// The checks of the search and line-test options, as their windows and the terminal run them
// before anything touches the line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace till::hub {

inline constexpr std::string_view kBadFromEcr = "Please, enter valid value for \"From ECR\" !";
inline constexpr std::string_view kBadToEcr = "Please, enter valid value for \"To ECR\" !";
inline constexpr std::string_view kFromAboveTo = "From ECR > To Ecr !";
inline constexpr std::string_view kNoSpeedMarked = "There is not marked speeds for test !";
inline constexpr std::string_view kBadTestEcr = "Please, enter valid value for \"ECR\" !";

inline constexpr const char* kDefaultFromEcr = "1";
inline constexpr const char* kDefaultToEcr = "8";

struct SpeedChoice {
  uint32_t speed;
  bool ticked;  // at the start
};
inline constexpr std::array<SpeedChoice, 8> kSearchSpeeds{{{1200, false},
                                                           {2400, false},
                                                           {4800, true},
                                                           {9600, true},
                                                           {14400, false},
                                                           {19200, true},
                                                           {28800, false},
                                                           {38400, true}}};

enum class SearchField { FromEcr, ToEcr, Speeds };

struct OptionError {
  std::string Text;
  SearchField Focus;  // the field the window puts the focus on
};

// A logical number typed as text: a whole number from 1 to 99, else nothing.
std::optional<int> EcrNumberFromText(std::string_view text);

// The first failing check of the search options, in the window's order; nothing when they pass.
std::optional<OptionError> CheckSearchOptions(std::string_view fromEcr, std::string_view toEcr,
                                              std::size_t markedSpeeds);

}  // namespace till::hub
