#pragma once
// printf-style formatting of the pages' messages and progress texts.
#include <cstdio>
#include <string>

namespace till::prog {

template <class... Args>
std::string PluFormat(const char* format, Args... args) {
  const int n = std::snprintf(nullptr, 0, format, args...);
  std::string out(n > 0 ? std::size_t(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, format, args...);
  return out;
}

}  // namespace till::prog
