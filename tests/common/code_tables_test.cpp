#include "common/code_tables.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace till {
namespace {

// Converts a whole text between two encodings; nullopt when a byte has no counterpart.
std::optional<std::string> Convert(const char* from, const char* to, std::string_view text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv_open ") + from + " -> " + to + ": " + std::strerror(errno));
  }
  std::string in(text);
  std::string out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

std::string Cp(const char* codePage, std::string_view utf8) {
  auto bytes = Convert("UTF-8", codePage, utf8);
  if (!bytes) throw std::runtime_error("not in " + std::string(codePage) + ": " + std::string(utf8));
  return *bytes;
}

std::vector<char32_t> CodePoints(std::string_view utf8) {
  auto utf32 = Convert("UTF-8", "UTF-32LE", utf8);
  if (!utf32) throw std::runtime_error("bad UTF-8");
  std::vector<char32_t> points;
  for (size_t i = 0; i + 4 <= utf32->size(); i += 4) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf32->data() + i);
    points.push_back(char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24);
  }
  return points;
}

std::optional<char32_t> CodePointOf(const char* codePage, uint8_t byte) {
  auto utf8 = Convert(codePage, "UTF-8", std::string(1, static_cast<char>(byte)));
  if (!utf8) return std::nullopt;
  return CodePoints(*utf8).at(0);
}

std::optional<uint8_t> ByteOf(const char* codePage, char32_t point) {
  const char le[4] = {char(point & 0xFF), char(point >> 8 & 0xFF), char(point >> 16 & 0xFF), 0};
  auto bytes = Convert("UTF-32LE", codePage, std::string_view(le, 4));
  if (!bytes || bytes->size() != 1) return std::nullopt;
  return static_cast<uint8_t>((*bytes)[0]);
}

// Case mapping of the whole of Unicode without touching the process locale.
class UnicodeCase {
 public:
  UnicodeCase() : loc_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (loc_ == nullptr) throw std::runtime_error("no C.UTF-8 locale");
  }
  ~UnicodeCase() { freelocale(loc_); }
  UnicodeCase(const UnicodeCase&) = delete;
  UnicodeCase& operator=(const UnicodeCase&) = delete;
  char32_t Lower(char32_t c) const { return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc_)); }
  char32_t Upper(char32_t c) const { return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc_)); }
  bool IsUpperLetter(char32_t c) const {
    return iswalpha_l(static_cast<wint_t>(c), loc_) && iswupper_l(static_cast<wint_t>(c), loc_);
  }

 private:
  locale_t loc_;
};

std::string U(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

uint8_t Receive(const CodeTable& t, uint8_t ecr) { return t[ecr]; }
uint8_t Send(const CodeTable& t, uint8_t pc) { return t[kSendMapOffset + pc]; }

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(CodeTables, Table1Examples) {
  const CodeTable& t = CodeTableBytes(1);
  const std::string ecr = ToEcr(t, Cp("CP1251", "Пица"));
  EXPECT_EQ(ecr, Bytes({0x6F, 0x68, 0x76, 0x60}));
  EXPECT_EQ(ToHost(t, ecr), Cp("CP1251", "ПИЦА"));

  EXPECT_EQ(ToEcr(t, "abc"), "ABC");
  EXPECT_EQ(ToEcr(t, "\xB9"), "&");
  EXPECT_EQ(ToHost(t, "&"), "\xB9");
}

// Table 1 byte for byte, written out from its own definition rather than from the runs the
// tables are built from.
TEST(CodeTables, Table1IsTheDefinedTable) {
  CodeTable expected{};
  std::array<uint8_t, 128> runB{};
  for (int p = 0; p < 128; ++p) runB[p] = p < 0x60 ? p : p == 0x60 ? 0x20 : p - 0x20;
  for (int c = 0; c < 128; ++c) expected[c] = c;
  expected[0x26] = 0xB9;
  for (int c = 0x60; c <= 0x7A; ++c) expected[c] = c - 0x60 + 0xC0;
  expected[0x7B] = 0xDC;
  expected[0x7C] = 0xDE;
  expected[0x7D] = 0xDF;
  expected[0x7E] = 0xDB;
  expected[0x7F] = 0xDD;
  for (int p = 0; p < 128; ++p) expected[128 + p] = runB[p];
  for (int caseOffset : {0x00, 0x20}) {  // upper-case bytes, then lower-case bytes
    auto sendC = [&](int pc) -> uint8_t& { return expected[256 + pc - 0x80]; };
    for (int pc = 0xC0 + caseOffset; pc <= 0xDA + caseOffset; ++pc) sendC(pc) = pc - caseOffset - 0xC0 + 0x60;
    sendC(0xDB + caseOffset) = 0x7E;
    sendC(0xDC + caseOffset) = 0x7B;
    sendC(0xDD + caseOffset) = 0x7F;
    sendC(0xDE + caseOffset) = 0x7C;
    sendC(0xDF + caseOffset) = 0x7D;
  }
  for (int pc = 0x80; pc <= 0xBF; ++pc) expected[256 + pc - 0x80] = pc == 0xB9 ? 0x26 : 0x20;

  const CodeTable& actual = CodeTableBytes(1);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(int(actual[i]), int(expected[i])) << "table byte " << i;
  }
}

TEST(CodeTables, ReceiveMapExamplesOfOtherTables) {
  struct Range {
    int table;
    int firstEcr, lastEcr;
    int firstPc;
    int step;  // 0: every code of the range maps to firstPc
  };
  const Range cases[] = {
      {3, 0x24, 0x24, 0xA5, 1},  {3, 0x5B, 0x5B, 0xC6, 1},  {3, 0x5C, 0x5C, 0xD1, 1},
      {3, 0x60, 0x7F, 0x20, 0},  // Polish
      {8, 0x5B, 0x5B, 0xC5, 1},  {8, 0x5C, 0x5C, 0xC4, 1},  {8, 0x5D, 0x5D, 0xD6, 1},
      {8, 0x60, 0x7A, 0x40, 1},                              // Swedish
      {13, 0x61, 0x71, 0xC1, 1}, {13, 0x72, 0x78, 0xD3, 1},  // Greek
      {14, 0x5B, 0x5B, 0xDC, 1}, {14, 0x5C, 0x5C, 0xDE, 1}, {14, 0x5D, 0x5D, 0xD0, 1},
      {14, 0x5E, 0x5E, 0xD6, 1}, {14, 0x5F, 0x5F, 0xDD, 1}, {14, 0x60, 0x60, 0xC7, 1},  // Turkey
  };
  for (const Range& r : cases) {
    const CodeTable& t = CodeTableBytes(r.table);
    for (int ecr = r.firstEcr; ecr <= r.lastEcr; ++ecr) {
      EXPECT_EQ(int(Receive(t, ecr)), r.firstPc + r.step * (ecr - r.firstEcr))
          << CodeTableName(r.table) << " ECR code " << ecr;
    }
  }
}

TEST(CodeTables, SelectionByLanguageId) {
  struct Case {
    int id;
    CodeTableChoice expected;
  };
  const Case cases[] = {
      {1033, {1, 1026, true}},   {0, {1, 1026, true}},     {-1, {1, 1026, true}},
      {1055, {14, 1055, false}}, {1026, {1, 1026, false}}, {1058, {16, 1058, false}},
      {3098, {5, 3098, false}},
  };
  for (const Case& c : cases) {
    const CodeTableChoice got = CodeTableFromLanguageId(c.id);
    EXPECT_EQ(got.table, c.expected.table) << c.id;
    EXPECT_EQ(got.languageId, c.expected.languageId) << c.id;
    EXPECT_EQ(got.replaced, c.expected.replaced) << c.id;
  }
  for (int k = 1; k <= kCodeTableCount; ++k) {
    EXPECT_EQ(CodeTableFromLanguageId(CodeTableLanguageId(k)).table, k) << CodeTableName(k);
  }
}

TEST(CodeTables, NamesAndNumbersOutOfRange) {
  std::vector<std::string> names{"kept"};
  FillCodeTableNames(names);
  const std::vector<std::string> expected = {
      "kept",     "Bulgarian", "Lithuanian", "Polish", "Macedonian", "Serbian (Cyrillic)", "Serbian (Latin)",
      "Estonian", "Swedish",   "Mongolian",  "Czech",  "Slovak",     "Romanian",           "Greek",
      "Turkey",   "Latvia",    "Ukrainian"};
  EXPECT_EQ(names, expected);
  for (int k = 1; k <= kCodeTableCount; ++k) EXPECT_EQ(CodeTableName(k), expected[k]);

  for (int k : {0, -1, 17}) {
    EXPECT_EQ(CodeTableName(k), "") << k;
    EXPECT_EQ(CodeTableLanguageId(k), 0) << k;
    EXPECT_EQ(CodeTablePcCodePage(k), nullptr) << k;
    EXPECT_THROW(CodeTableBytes(k), std::out_of_range) << k;
  }
}

// What every table shares: plain ASCII text keeps its meaning, lower-case Latin reaches the
// ECR as upper case, and neither direction changes the length.
TEST(CodeTables, AsciiTextInEveryTable) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  for (int k = 1; k <= kCodeTableCount; ++k) {
    SCOPED_TRACE(CodeTableName(k));
    const CodeTable& t = CodeTableBytes(k);
    EXPECT_EQ(ToEcr(t, "Item 42: PRICE=1.50, qty abc xyz"), "ITEM 42: PRICE=1.50, QTY ABC XYZ");
    EXPECT_EQ(ToHost(t, "ITEM 42: PRICE=1.50, QTY"), "ITEM 42: PRICE=1.50, QTY");
    EXPECT_EQ(ToEcr(t, all).size(), 256u);
    EXPECT_EQ(ToHost(t, all).size(), 256u);
  }
}

// Every table checked against the real code page: what the ECR shows arrives on the PC as an
// upper-case letter of the language's script and goes back to the same code; its lower-case
// form goes there too; and whatever the PC sends comes back as itself or its upper case.
TEST(CodeTables, EveryTableAgainstItsCodePage) {
  const UnicodeCase unicode;
  struct Script {
    const char* codePage;
    char32_t first, last;
  };
  const Script scripts[] = {{"CP1251", 0x0400, 0x04FF}, {"CP1250", 0x00C0, 0x024F},
                            {"CP1257", 0x00C0, 0x024F}, {"CP1252", 0x00C0, 0x024F},
                            {"CP1253", 0x0370, 0x03FF}, {"CP1254", 0x00C0, 0x024F}};
  // PC bytes whose way back differs from their own upper case on purpose.
  struct Exception {
    int table;
    uint8_t pc, back;
  };
  const Exception exceptions[] = {{1, 0x26, 0xB9},    // '&' is shown as № on the ECR
                                  {13, 0xC0, 0xDA},   // ΐ has no upper case of its own: Ϊ
                                  {13, 0xE0, 0xDB}};  // ΰ likewise: Ϋ
  for (int k = 1; k <= kCodeTableCount; ++k) {
    SCOPED_TRACE(CodeTableName(k));
    const char* cp = CodeTablePcCodePage(k);
    ASSERT_NE(cp, nullptr);
    const Script* script = nullptr;
    for (const Script& s : scripts) {
      if (std::strcmp(s.codePage, cp) == 0) script = &s;
    }
    ASSERT_NE(script, nullptr) << cp;
    const CodeTable& t = CodeTableBytes(k);

    int carried = 0;
    for (int ecr = 0; ecr < 256; ++ecr) {
      const uint8_t pc = Receive(t, ecr);
      if (pc < 0x80) continue;
      const std::optional<char32_t> point = CodePointOf(cp, pc);
      ASSERT_TRUE(point.has_value()) << "ECR code " << ecr << " -> undefined PC byte " << int(pc);
      if (!(k == 1 && *point == U'№')) {
        EXPECT_TRUE(unicode.IsUpperLetter(*point)) << "ECR code " << ecr << " " << U(*point);
        EXPECT_TRUE(*point >= script->first && *point <= script->last) << U(*point);
      }
      EXPECT_EQ(int(Send(t, pc)), ecr) << "PC byte " << int(pc);
      const char32_t lower = unicode.Lower(*point);
      const std::optional<uint8_t> lowerByte = ByteOf(cp, lower);
      // Turkish İ lowers to the ASCII i, which goes to I like all lower-case Latin.
      if (lower != *point && lowerByte && *lowerByte >= 0x80) {
        EXPECT_EQ(int(Send(t, *lowerByte)), ecr) << "lower-case PC byte " << int(*lowerByte);
      }
      ++carried;
    }
    EXPECT_GT(carried, 0);

    for (int pc = 0; pc < 256; ++pc) {
      const uint8_t ecr = Send(t, pc);
      if (ecr == 0x20) continue;
      const uint8_t back = Receive(t, ecr);
      std::optional<uint8_t> allowed;
      for (const Exception& e : exceptions) {
        if (e.table == k && e.pc == pc) allowed = e.back;
      }
      if (!allowed && pc < 0x80) {
        allowed = pc > 0x60 ? pc - 0x20 : pc;  // a..z as A..Z, {|}~ DEL as [\]^_
      } else if (!allowed) {
        const std::optional<char32_t> point = CodePointOf(cp, pc);
        ASSERT_TRUE(point.has_value()) << "undefined PC byte " << pc << " is sent as " << int(ecr);
        allowed = ByteOf(cp, unicode.Upper(*point)).value_or(pc);
      }
      if (back != pc) {
        EXPECT_EQ(int(back), int(*allowed)) << "PC byte " << pc << " via ECR code " << int(ecr);
      }
    }
  }
}

// Every letter of each language beyond A..Z has its own ECR code and survives the round trip.
TEST(CodeTables, EveryLanguageLetterHasAPlace) {
  const UnicodeCase unicode;
  const char* const alphabets[kCodeTableCount] = {
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЬЮЯ",     // Bulgarian
      "ĄČĘĖĮŠŲŪŽ",                          // Lithuanian
      "ĄĆĘŁŃÓŚŹŻ",                          // Polish
      "АБВГДЃЕЖЗЅИЈКЛЉМНЊОПРСТЌУФХЦЧЏШ",    // Macedonian
      "АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ",     // Serbian (Cyrillic)
      "ČĆĐŠŽ",                              // Serbian (Latin)
      "ŠŽÕÄÖÜ",                             // Estonian
      "ÅÄÖÉÜ",                              // Swedish
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",  // Mongolian, less Ө Ү (not in CP1251)
      "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ",                    // Czech
      "ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ",                  // Slovak
      "ĂÂÎŞŢ",                              // Romanian
      "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏΪΫ",  // Greek
      "ÇĞİÖŞÜ",                             // Turkey
      "ĀČĒĢĪĶĻŅŠŪŽ",                        // Latvia
      "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ",  // Ukrainian
  };
  for (int k = 1; k <= kCodeTableCount; ++k) {
    SCOPED_TRACE(CodeTableName(k));
    const char* cp = CodeTablePcCodePage(k);
    const CodeTable& t = CodeTableBytes(k);
    std::vector<uint8_t> codes;
    for (char32_t letter : CodePoints(alphabets[k - 1])) {
      const std::optional<uint8_t> upper = ByteOf(cp, letter);
      ASSERT_TRUE(upper.has_value()) << U(letter);
      const uint8_t ecr = Send(t, *upper);
      EXPECT_NE(ecr, 0x20) << U(letter) << " has no ECR code";
      EXPECT_EQ(Receive(t, ecr), *upper) << U(letter);
      const std::optional<uint8_t> lower = ByteOf(cp, unicode.Lower(letter));
      if (lower && *lower >= 0x80) {
        EXPECT_EQ(Send(t, *lower), ecr) << "lower " << U(letter);
      }
      codes.push_back(ecr);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "two letters share a code";
    const std::string text = Cp(cp, alphabets[k - 1]);
    EXPECT_EQ(ToHost(t, ToEcr(t, text)), text);
  }
}

// Lower-case letters without an upper-case byte of their own still reach a sensible code.
TEST(CodeTables, LettersSentAsTheirNearestUpperCase) {
  struct Case {
    int table;
    const char* pcText;
    const char* backText;
  };
  const Case cases[] = {
      {14, "ışık iç", "IŞIK IÇ"},  // Turkey: dotless ı as I, plain i as I
      {13, "σοφός", "ΣΟΦΌΣ"},      // Greek: final ς as Σ, tonos kept
      {13, "ΐΰ", "ΪΫ"},           {3, "żółć", "ŻÓŁĆ"}, {8, "smörgås", "SMÖRGÅS"},
  };
  for (const Case& c : cases) {
    const char* cp = CodeTablePcCodePage(c.table);
    const CodeTable& t = CodeTableBytes(c.table);
    EXPECT_EQ(ToHost(t, ToEcr(t, Cp(cp, c.pcText))), Cp(cp, c.backText)) << c.pcText;
  }
}

// ASCII punctuation whose ECR position carries a national letter must not turn into that letter.
TEST(CodeTables, DisplacedPunctuationIsSentAsBlank) {
  struct Case {
    int table;
    const char* pcText;
    const char* ecrText;
  };
  const Case cases[] = {
      {3, "$%&'[\\]^_{|}~()", "             ()"},
      {8, "[\\]{|}^~", "      ^^"},
      {14, "[\\]^_{|}~`@", "          @"},
      {1, "&[]{}", "&[][]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToEcr(CodeTableBytes(c.table), c.pcText), c.ecrText)
        << CodeTableName(c.table) << " " << c.pcText;
  }
}

}  // namespace
}  // namespace till
