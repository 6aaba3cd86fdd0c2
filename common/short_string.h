#pragma once
// Every text that crosses the line, the socket or a thread boundary is at most 255 bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace till {

inline constexpr std::size_t kShortStringMax = 255;

inline std::string ShortString(std::string_view text, std::size_t maxLen = kShortStringMax) {
  if (maxLen > kShortStringMax) maxLen = kShortStringMax;
  return std::string(text.substr(0, maxLen));
}

}  // namespace till
