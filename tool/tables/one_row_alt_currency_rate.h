#pragma once
// The rate of the alternative currency: the ECR keeps it as the position of its decimal point
// and its digits; the page shows it as a decimal number with '.'.
#include <string>
#include <string_view>

#include "tool/shell/mem_table.h"

namespace till::prog {

// d with at least six digits, with '.' after the first p characters when p is 1 to 5:
// (1, 150000) gives "1.50000", (0, 150000) gives "150000".
std::string FormatAltCurrencyRate(int p, int d);
// The fields the ECR row carries for a rate: "<p>;<digits>;;" where p is the number of
// characters before the first '.' (0 without one) and digits the rate without its '.'.
std::string AltCurrencyRateFields(std::string_view rate);
// The rate as stored when typed: fewer than six digits are padded with zeros on the right and
// the '.' put back after the integer digits ("1.5" gives "1.50000"). A rate typed without '.'
// is a whole number ("2" gives "2.00000"); six digits or more are kept as typed.
std::string CheckAltCurrencyRate(std::string_view rate);

// Main currency code: characters 1-3 of the tenth receipt header line for selector 0,
// characters 4-6 for selector 1, empty otherwise.
std::string AltCurrencyCode(std::string_view headerLine, int selector);
// "Main currency: <code>"
std::string MainCurrencyDescription(std::string_view code);

// The fields text of the alternative-currency row: fields 1 and 2 as they are, then the rate.
std::string AltCurrencyFieldsText(const MemTable& table);

}  // namespace till::prog
