/*
 * Tests Currency, an integer holding units of 1/10000, so 12.5 is 125000. ParseCurrency is strict,
 * while the Read functions also accept the user's decimal separator and fall back to a default on
 * failure. FormatCurrency2 prints two decimals with a '.' whatever the numeric locale.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace till {
namespace {

TEST(Numbers, ParseCurrency) {
  struct Case {
    const char* text;
    std::optional<Currency> want;
  };
  // Rounding to four places goes half away from zero: 1.23456 gives 12346, 1.23454 gives 12345,
  // and -1.00005 gives -10001. An empty text, a lone sign or dot, a comma, a second dot, letters
  // or an overflowing value give nullopt.
  const Case cases[] = {
      {"12.5", 125000},      {"-0.01", -100},
      {" 7 ", 70000},        {"+3", 30000},
      {".5", 5000},          {"5.", 50000},
      {"1.23456", 12346},    {"1.23454", 12345},
      {"-1.00005", -10001},  {"", std::nullopt},
      {"-", std::nullopt},   {".", std::nullopt},
      {"1,5", std::nullopt}, {"1.2.3", std::nullopt},
      {"abc", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCurrency(c.text), c.want) << c.text;
}

TEST(Numbers, TolerantReadingTakesTheUserSeparatorToo) {
  // With ',' as the user separator both ',' and '.' are read. With '.' a comma is refused.
  EXPECT_EQ(ReadCurrency("12,50", ','), 125000);
  EXPECT_EQ(ReadCurrency("12.50", ','), 125000);
  EXPECT_EQ(ReadCurrency("12,50", '.'), std::nullopt);
  EXPECT_EQ(ReadCurrencyDef("x", 42), 42);
  EXPECT_DOUBLE_EQ(*ReadFloat("2,25", ','), 2.25);
  EXPECT_DOUBLE_EQ(ReadFloatDef("", -1.5), -1.5);
}

TEST(Numbers, ForeignNumericLocaleChangesNeitherReadingNorWriting) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // Under a German numeric locale the user separator becomes ','. Reading still takes '.' and ',',
  // and writing still uses '.'. The saved locale is restored at the end.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "the setup script generates de_DE.UTF-8";
  EXPECT_EQ(UserDecimalSeparator(), ',');
  EXPECT_EQ(ReadCurrency("3.75"), 37500);
  EXPECT_EQ(ReadCurrency("3,75"), 37500);
  EXPECT_DOUBLE_EQ(*ReadFloat("0.5"), 0.5);
  EXPECT_EQ(FormatCurrency2(37500), "3.75");
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LC_ALL");
}

TEST(Numbers, FormatCurrency2) {
  struct Case {
    Currency v;
    const char* want;
  };
  // 12345 is 1.2345 and prints "1.23", 12350 is 1.235 and rounds to "1.24", and the negatives
  // mirror this. -49 rounds to zero and prints without a sign, and INT64_MIN prints without
  // overflowing.
  const Case cases[] = {
      {0, "0.00"},     {125000, "12.50"},      {-125000, "-12.50"},
      {12345, "1.23"}, {12350, "1.24"},        {-12350, "-1.24"},
      {-49, "0.00"},   {99999999, "10000.00"}, {INT64_MIN, "-922337203685477.58"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCurrency2(c.v), c.want) << c.v;
}

TEST(Numbers, ReadIntDef) {
  // Surrounding spaces are trimmed. Trailing junk, an empty text or an out-of-range value give the
  // default.
  EXPECT_EQ(ReadIntDef("1026", 0), 1026);
  EXPECT_EQ(ReadIntDef(" -5 ", 0), -5);
  EXPECT_EQ(ReadIntDef("12a", 7), 7);
  EXPECT_EQ(ReadIntDef("", 7), 7);
  EXPECT_EQ(ReadIntDef("99999999999", 7), 7);
}

}  // namespace
}  // namespace till
