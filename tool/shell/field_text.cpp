/*
 * Converts field values to and from the texts used by the page files and grids, the same on every
 * machine. Parsing trims blanks, accepts nothing partial and reports a failure as EMemTableError
 * quoting the user's text. Dates are stored as days since 1970-01-01 through std::chrono, times as
 * seconds since midnight, and currency as an integer scaled by ten thousand. ParseFieldText reuses
 * EncodeDate and EncodeTime for their range checks, catching their errors to rethrow them with the
 * original text.
 */
#include "tool/shell/field_text.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>

#include "common/numbers.h"
#include "common/trim.h"
#include "tool/shell/mem_table_error.h"

namespace till::prog {
namespace {

// Folds only ASCII A..Z, so any other byte, UTF-8 letters included, must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

[[noreturn]] void Invalid(std::string_view text, const char* what) {
  throw EMemTableError("'" + std::string(text) + "' is not a valid " + what);
}

std::optional<int64_t> ParseInt64(std::string_view s) {
  s = TrimBlanks(s);
  // from_chars takes no '+', so it is dropped here; the whole trimmed text must then be one
  // number, so "12x", an empty text or a value beyond int64 gives nullopt.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Splits "a<sep>b<sep>c" into at most three unsigned numbers; false when anything else is there.
bool SplitNumbers(std::string_view s, std::string_view seps, int (&out)[3], int& count) {
  // "05.03.2024" with seps "/.-" gives {5, 3, 2024} and count 3; a fourth number, an empty part
  // ("1//2"), a trailing separator or a negative part each give false.
  count = 0;
  while (true) {
    if (count == 3) return false;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data() || v < 0) return false;
    out[count++] = v;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    if (s.empty()) return true;
    if (seps.find(s.front()) == std::string_view::npos) return false;
    s.remove_prefix(1);
  }
}

std::string FormatCurrency4(int64_t value) {
  const bool negative = value < 0;
  // The magnitude is taken in unsigned arithmetic, so the most negative int64 negates without
  // overflow.
  const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / kCurrencyScale);
  uint64_t fraction = magnitude % kCurrencyScale;
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(fraction));
    std::string_view f(digits);
    while (f.back() == '0') f.remove_suffix(1);
    text += '.';
    text += f;
  }
  return text;
}

}  // namespace

int64_t EncodeDate(int year, int month, int day) {
  const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                        std::chrono::day(unsigned(day))};
  // ok() refuses days such as 31/02 or 29/02 in a year that is not a leap year; years stay within
  // 1..9999 so they always print as four digits.
  if (year < 1 || year > 9999 || month < 1 || day < 1 || !ymd.ok()) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
    Invalid(text, "date");
  }
  // The count is negative for days before 1970-01-01.
  return std::chrono::sys_days(ymd).time_since_epoch().count();
}

void DecodeDate(int64_t days, int& year, int& month, int& day) {
  const std::chrono::year_month_day ymd{std::chrono::sys_days(std::chrono::days(days))};
  year = int(ymd.year());
  month = int(unsigned(ymd.month()));
  day = int(unsigned(ymd.day()));
}

int64_t EncodeTime(int hour, int minute, int second) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    Invalid(text, "time");
  }
  // 13:05:09 gives 13*3600 + 5*60 + 9 = 47109.
  return int64_t(hour) * 3600 + minute * 60 + second;
}

// Cuts or pads the trimmed text: 15000 with 2 decimals gives "1.5" padded to "1.50"; 12345 with 2
// gives "1.2345" cut to "1.23"; 15000 with 0 gives "1". Decimals outside 0..4 return the trimmed
// text.
std::string FormatCurrencyFixed(int64_t amount, int decimals) {
  std::string text = FormatCurrency4(amount);
  if (decimals < 0 || decimals > 4) return text;
  auto dot = text.find('.');
  if (dot == std::string::npos) {
    if (decimals == 0) return text;
    dot = text.size();
    text += '.';
  }
  text.resize(dot + 1 + std::size_t(decimals), '0');
  // With no decimals the resize above kept the dot, so the dot goes too.
  if (decimals == 0) text.resize(dot);
  return text;
}

std::string FormatFieldText(FieldType type, const FieldValue& value, char dateSeparator) {
  if (value.IsNull()) return {};
  const int64_t n = value.AsNumber();
  switch (type) {
    case FieldType::String: return value.AsText();
    case FieldType::Integer:
    case FieldType::LargeInt: return std::to_string(n);
    case FieldType::Currency: return FormatCurrency4(n);
    case FieldType::Boolean: return n ? "True" : "False";
    case FieldType::Date: {
      int y = 0, m = 0, d = 0;
      DecodeDate(n, y, m, d);
      char text[32];
      // Day 0 gives "01/01/1970" with the default separator.
      std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", d, dateSeparator, m, dateSeparator, y);
      return text;
    }
    case FieldType::Time: {
      char text[32];
      // n is seconds since midnight: 47109 gives "13:05:09".
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(n / 3600), int(n / 60 % 60), int(n % 60));
      return text;
    }
  }
  return {};
}

FieldValue ParseFieldText(FieldType type, std::string_view text) {
  // Strings are kept as typed, blanks included; only an exactly empty text is null, while for
  // other types a text of blanks alone is null.
  if (type == FieldType::String) return text.empty() ? FieldValue() : FieldValue::Text(std::string(text));
  const std::string_view s = TrimBlanks(text);
  if (s.empty()) return {};
  switch (type) {
    case FieldType::String: break;
    case FieldType::Integer: {
      const auto v = ParseInt64(s);
      // The int32 range check makes Integer refuse 3000000000, which LargeInt accepts.
      if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        Invalid(text, "integer value");
      return FieldValue::Number(*v);
    }
    case FieldType::LargeInt: {
      const auto v = ParseInt64(s);
      if (!v) Invalid(text, "integer value");
      return FieldValue::Number(*v);
    }
    case FieldType::Currency: {
      const auto v = ParseCurrency(s);
      if (!v) Invalid(text, "floating point value");
      return FieldValue::Number(*v);
    }
    case FieldType::Boolean:
      // Only "True" or "False" in any case, or "1" or "0"; "yes" is refused.
      if (EqualNoCase(s, "True") || s == "1") return FieldValue::Number(1);
      if (EqualNoCase(s, "False") || s == "0") return FieldValue::Number(0);
      Invalid(text, "boolean value");
    case FieldType::Date: {
      int parts[3];
      int count = 0;
      // Day, month, year in that order: "5-3-2024" is 5 March 2024; a two-digit year is taken as
      // it stands, so "5/3/24" is the year 24.
      if (!SplitNumbers(s, "/.-", parts, count) || count != 3) Invalid(text, "date");
      try {
        return FieldValue::Number(EncodeDate(parts[2], parts[1], parts[0]));
      } catch (const EMemTableError&) {
        // Rethrown so the message quotes the user's text, not the reformatted numbers.
        Invalid(text, "date");
      }
    }
    case FieldType::Time: {
      int parts[3] = {0, 0, 0};
      int count = 0;
      // At least hours and minutes; seconds default to 0, so "9:30" gives 34200.
      if (!SplitNumbers(s, ":", parts, count) || count < 2) Invalid(text, "time");
      try {
        return FieldValue::Number(EncodeTime(parts[0], parts[1], count == 3 ? parts[2] : 0));
      } catch (const EMemTableError&) {
        Invalid(text, "time");
      }
    }
  }
  return {};
}

}  // namespace till::prog
