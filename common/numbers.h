#pragma once
// Numbers as the programs read and write them, never depending on the process locale.
// Currency is an amount x 10000 in a 64-bit integer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace till {

using Currency = int64_t;
inline constexpr Currency kCurrencyScale = 10000;

// Plain readers with '.' as the decimal separator: optional blanks and sign, digits, at most
// one separator. Currency keeps four decimals and rounds the fifth half away from zero.
std::optional<Currency> ParseCurrency(std::string_view text);
std::optional<double> ParseFloat(std::string_view text);

// The decimal separator of the user's locale (LC_NUMERIC of the environment), '.' when unknown.
char UserDecimalSeparator();

// Tolerant readers: read as it stands; when that fails, with the user's decimal separator
// replaced by '.'; the separator may also be given.
std::optional<Currency> ReadCurrency(std::string_view text);
std::optional<Currency> ReadCurrency(std::string_view text, char userSeparator);
std::optional<double> ReadFloat(std::string_view text);
std::optional<double> ReadFloat(std::string_view text, char userSeparator);
Currency ReadCurrencyDef(std::string_view text, Currency def);
double ReadFloatDef(std::string_view text, double def);

// Two decimals with '.', rounded half away from zero: 125000 -> "12.50".
std::string FormatCurrency2(Currency value);
// Integer text to int with a default, as the settings readers need.
int ReadIntDef(std::string_view text, int def);

}  // namespace till
