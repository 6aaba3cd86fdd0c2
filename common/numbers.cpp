/*
 * Reads and writes amounts without the process locale: ParseCurrency and ParseFloat accept only
 * '.', and the Read functions retry with the user's separator turned into '.'. Currency is built
 * digit by digit in int64 so overflow is caught, and FormatCurrency2 rounds to cents in unsigned
 * arithmetic.
 */
#include "common/numbers.h"
#include "common/trim.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace till {
namespace {

std::string Replaced(std::string_view text, char from, char to) {
  std::string s(text);
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

}  // namespace

std::optional<Currency> ParseCurrency(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  const std::size_t dot = s.find('.');
  const std::string_view whole = s.substr(0, dot);
  const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  // A lone "." or an empty text is no number; "5." gives 50000 and ".5" gives 5000.
  if (whole.empty() && frac.empty()) return std::nullopt;
  auto digits = [](std::string_view d) {
    return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(whole) || !digits(frac)) return std::nullopt;

  // The limit keeps units * 10 + 9, and then units * 10000 plus a rounded fraction of up to 10000,
  // inside int64.
  constexpr int64_t limit = std::numeric_limits<int64_t>::max() / kCurrencyScale - 1;
  int64_t units = 0;
  for (char c : whole) {
    units = units * 10 + (c - '0');
    if (units > limit) return std::nullopt;
  }
  int64_t fraction = 0;
  int64_t scale = kCurrencyScale;
  for (std::size_t i = 0; i < frac.size() && i < 4; ++i) {
    scale /= 10;
    fraction += (frac[i] - '0') * scale;
  }
  // Only the fifth decimal decides rounding and later ones are ignored: "-12.34567" keeps 3456,
  // rounds to 3457 and gives -123457.
  if (frac.size() > 4 && frac[4] >= '5') ++fraction;
  const Currency value = units * kCurrencyScale + fraction;
  return negative ? -value : value;
}

std::optional<double> ParseFloat(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  // std::from_chars takes no '+' sign, so it is dropped here; the whole text must be consumed, and
  // a value out of range gives nothing.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

char UserDecimalSeparator() {
  const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return '.';
  const char* radix = nl_langinfo_l(RADIXCHAR, user);
  // A multi-byte radix string falls back to '.'; the char is copied before freelocale because
  // radix points into the locale's data.
  const char sep = (radix && radix[0] && !radix[1]) ? radix[0] : '.';
  freelocale(user);
  return sep;
}

std::optional<Currency> ReadCurrency(std::string_view text, char userSeparator) {
  if (auto v = ParseCurrency(text)) return v;
  if (userSeparator == '.') return std::nullopt;
  // Every separator is replaced: with ',' "12,50" reads 125000, while "1,234,5" becomes two dots
  // and fails.
  return ParseCurrency(Replaced(text, userSeparator, '.'));
}

std::optional<Currency> ReadCurrency(std::string_view text) {
  return ReadCurrency(text, UserDecimalSeparator());
}

std::optional<double> ReadFloat(std::string_view text, char userSeparator) {
  if (auto v = ParseFloat(text)) return v;
  if (userSeparator == '.') return std::nullopt;
  return ParseFloat(Replaced(text, userSeparator, '.'));
}

std::optional<double> ReadFloat(std::string_view text) { return ReadFloat(text, UserDecimalSeparator()); }

Currency ReadCurrencyDef(std::string_view text, Currency def) { return ReadCurrency(text).value_or(def); }

double ReadFloatDef(std::string_view text, double def) { return ReadFloat(text).value_or(def); }

std::string FormatCurrency2(Currency value) {
  const bool negative = value < 0;
  // Work in unsigned so that the most negative value cannot overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Cents round on the remainder: 125049 gives "12.50", 125050 gives "12.51", and -49 gives "0.00"
  // with no sign.
  uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
  std::string s = std::to_string(cents / 100);
  const auto rest = cents % 100;
  s += '.';
  s += static_cast<char>('0' + rest / 10);
  s += static_cast<char>('0' + rest % 10);
  return (negative && cents != 0) ? "-" + s : s;
}

int ReadIntDef(std::string_view text, int def) {
  std::string_view s = TrimBlanks(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return def;
  return value;
}

}  // namespace till
