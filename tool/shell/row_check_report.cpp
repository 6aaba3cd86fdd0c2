#include "tool/shell/row_check_report.h"

#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "common/code_tables.h"
#include "common/text_encoding.h"

namespace till::prog {
namespace {

// The UTF-8 characters of a text, each as its own string (the text is valid UTF-8).
std::vector<std::string> Characters(std::string_view utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    out.emplace_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// The code point of one UTF-8 character (valid UTF-8).
char32_t CodePoint(std::string_view ch) {
  const auto b = static_cast<unsigned char>(ch[0]);
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : extra == 1 ? (b & 0x1F) : b;
  for (int i = 1; i <= extra && std::size_t(i) < ch.size(); ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(ch[std::size_t(i)]) & 0x3F);
  return cp;
}

// The ECR prints capitals only: a letter that comes back as its own capital is printed as
// meant. Case rules of every script come from the C library's UTF-8 locale.
bool SameLetter(std::string_view typed, std::string_view printed) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  const auto upper = [](char32_t cp) -> char32_t {
    if (utf8 != locale_t(0)) return char32_t(towupper_l(wint_t(cp), utf8));
    return cp >= U'a' && cp <= U'z' ? cp - 0x20 : cp;
  };
  return upper(CodePoint(typed)) == upper(CodePoint(printed));
}

std::string Hex(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

// The characters of a single-byte code page both ways, made once per code page: the checks
// meet every text of a table of thousands of rows.
struct CodePageChars {
  std::array<std::string, 256> text;  // empty: the byte stands for no character
  std::unordered_map<std::string, unsigned char> byte;
};

const CodePageChars& CharsOf(const char* codePage) {
  static std::mutex lock;
  static std::map<std::string, CodePageChars> pages;
  const std::lock_guard guard(lock);
  const auto [it, added] = pages.try_emplace(codePage);
  if (added) {
    for (int b = 0; b < 256; ++b) {
      try {
        it->second.text[std::size_t(b)] = CodePageToUtf8(std::string(1, char(b)), codePage);
        it->second.byte.emplace(it->second.text[std::size_t(b)], static_cast<unsigned char>(b));
      } catch (const EncodingError&) {
        // The byte stands for no character: nothing reaches it.
      }
    }
  }
  return it->second;
}

// Separators of the ECR's texts and lines: they would cut the text into other fields or blocks.
std::string SeparatorFinding(unsigned char c) {
  if (c == ';') return "holds ';', which the ECR takes as the end of a field";
  if (c == '\r') return "holds a CR (line break), which ends the command there";
  if (c == '\n') return "holds an LF (line break), which ends the command there";
  if (c == '\t') return "holds a tab, a control character the ECR does not print";
  return "holds the control character " + Hex(c) + ", which the ECR does not print";
}

}  // namespace

std::vector<TEcrTextFinding> CheckEcrText(std::string_view utf8, int codeTable) {
  std::vector<TEcrTextFinding> findings;
  std::set<unsigned char> separators;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b == ';' || b < 0x20 || b == 0x7F) && separators.insert(b).second)
      findings.push_back({true, SeparatorFinding(b)});
  }
  if (!IsValidUtf8(utf8)) {
    findings.push_back({true, "is not valid UTF-8 text"});
    return findings;
  }
  const char* codePage = CodeTablePcCodePage(codeTable);
  if (!codePage) return findings;
  const CodeTable& table = CodeTableBytes(codeTable);
  const CodePageChars& chars = CharsOf(codePage);
  std::set<std::string> named;
  for (const std::string& ch : Characters(utf8)) {
    if (!named.insert(ch).second) continue;
    const auto found = chars.byte.find(ch);
    if (found == chars.byte.end()) {
      findings.push_back({true, "holds '" + ch + "', which the code page " + std::string(codePage) +
                                    " of code table " + std::to_string(codeTable) + " does not have"});
      continue;
    }
    // What the ECR makes of the byte, read back the way its answers are: a different byte means
    // the ECR has no such letter and prints something else.
    const unsigned char pc = found->second;
    const auto back = table[table[kSendMapOffset + pc]];
    if (back == pc) continue;
    const std::string& printed = chars.text[back];
    if (!printed.empty() && SameLetter(ch, printed)) continue;
    findings.push_back({false, "'" + ch + "' is printed by the ECR as " +
                                   (back == ' '       ? std::string("a blank")
                                    : printed.empty() ? "the byte " + Hex(back)
                                                      : "'" + printed + "'")});
  }
  return findings;
}

std::string TRowFinding::Where() const {
  std::string where = Line > 0 ? "Line " + std::to_string(Line) : "Row " + std::to_string(Row);
  if (!Column.empty()) where += ", column \"" + Column + "\"";
  return where;
}

bool TRowCheckReport::Refused() const {
  for (const TRowFinding& f : Findings)
    if (f.Refused) return true;
  return false;
}

std::size_t TRowCheckReport::RefusedRows() const {
  std::set<std::size_t> rows;
  for (const TRowFinding& f : Findings)
    if (f.Refused) rows.insert(f.Row);
  return rows.size();
}

std::string TRowCheckReport::List(bool refused) const {
  std::string text;
  std::size_t listed = 0;
  std::size_t more = 0;
  for (const TRowFinding& f : Findings) {
    if (f.Refused != refused) continue;
    if (listed == kListed) {
      ++more;
      continue;
    }
    text += f.Where() + ": " + f.Text + "\r\n";
    ++listed;
  }
  if (more > 0) text += "... and " + std::to_string(more) + " more\r\n";
  return text;
}

}  // namespace till::prog
