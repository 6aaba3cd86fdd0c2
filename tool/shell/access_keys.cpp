#include "tool/shell/access_keys.h"

#include <cctype>
#include <optional>
#include <set>

namespace till::prog {
namespace {

// One character of a UTF-8 caption: where it starts and its code point.
struct Char {
  std::size_t At = 0;
  char32_t Code = 0;
};

std::vector<Char> Decode(const std::string& text) {
  std::vector<Char> chars;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : lead >> 5 == 0x6  ? 2
                               : lead >> 4 == 0xE  ? 3
                               : lead >> 3 == 0x1E ? 4
                                                   : 1;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    chars.push_back({i, code});
    i += length;
  }
  return chars;
}

bool Cyrillic(char32_t c) { return c >= 0x400 && c <= 0x45F; }

// Keys are ASCII letters and digits, and the Cyrillic letters that a Bulgarian or other Cyrillic
// keyboard types with Alt.
bool KeyChar(char32_t c) { return (c < 0x80 && std::isalnum(static_cast<int>(c)) != 0) || Cyrillic(c); }

char32_t Folded(char32_t c) {
  if (c < 0x80) return char32_t(std::tolower(static_cast<int>(c)));
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // А-Я
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;  // Ѐ-Џ
  return c;
}

// The key a caption already has: the character after a single "&".
std::optional<char32_t> OwnKey(const std::string& caption) {
  const std::vector<Char> chars = Decode(caption);
  for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
    if (chars[i].Code != '&') continue;
    if (chars[i + 1].Code == '&') {
      ++i;
      continue;
    }
    return Folded(chars[i + 1].Code);
  }
  return std::nullopt;
}

std::optional<Char> Choose(const std::string& caption, const std::set<char32_t>& taken) {
  const std::vector<Char> chars = Decode(caption);
  // First letters of words, then any letter or digit.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const char32_t before = i == 0 ? U' ' : chars[i - 1].Code;
      const bool wordStart = before == ' ' || before == '/' || before == '-';
      if (pass == 0 && !wordStart) continue;
      if (KeyChar(chars[i].Code) && !taken.count(Folded(chars[i].Code))) return chars[i];
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions) {
  std::set<char32_t> taken;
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
      taken.insert(Folded(at->Code));
      keyed.insert(at->At, 1, '&');
    }
    out.push_back(std::move(keyed));
  }
  return out;
}

}  // namespace till::prog
