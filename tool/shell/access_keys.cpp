#include "tool/shell/access_keys.h"

#include <cctype>
#include <optional>
#include <set>

namespace till::prog {
namespace {

// Keys are ASCII letters and digits: what Alt+key can type on any layout the shops use.
bool KeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80; }

char Folded(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// The key a caption already has: the character after a single "&".
std::optional<char> OwnKey(const std::string& caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return Folded(caption[i + 1]);
  }
  return std::nullopt;
}

std::optional<std::size_t> Choose(const std::string& caption, const std::set<char>& taken) {
  // First letters of words, then any letter or digit.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
      const bool wordStart = i == 0 || caption[i - 1] == ' ' || caption[i - 1] == '/' || caption[i - 1] == '-';
      if (pass == 0 && !wordStart) continue;
      if (KeyChar(caption[i]) && !taken.count(Folded(caption[i]))) return i;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions) {
  std::set<char> taken;
  for (const std::string& c : captions)
    if (const auto key = OwnKey(c)) taken.insert(*key);
  std::vector<std::string> out;
  out.reserve(captions.size());
  for (const std::string& c : captions) {
    if (c.empty() || OwnKey(c) || c.find('&') != std::string::npos) {
      out.push_back(c);
      continue;
    }
    std::string keyed = c;
    if (const auto at = Choose(c, taken)) {
      taken.insert(Folded(c[*at]));
      keyed.insert(*at, 1, '&');
    }
    out.push_back(std::move(keyed));
  }
  return out;
}

}  // namespace till::prog
