#pragma once
// Field values as texts, the same on every machine: '.' decimals, dates day first,
// "hh:mm:ss" times, "True"/"False".
#include <cstdint>
#include <string>
#include <string_view>

#include "tool/shell/mem_field.h"

namespace till::prog {

// Null gives "". Currency keeps up to four decimals and drops trailing zeros ("12.5").
// Dates are dd<sep>mm<sep>yyyy.
std::string FormatFieldText(FieldType type, const FieldValue& value, char dateSeparator = '/');
// A currency amount (x 10000) with exactly that many decimals (0..4), cut, not rounded: "1.50".
std::string FormatCurrencyFixed(int64_t amount, int decimals);
// An empty text is null. Throws EMemTableError with "'<text>' is not a valid ..." otherwise.
// Dates take '/', '.' or '-' between day, month and year; times "hh:mm" or "hh:mm:ss".
FieldValue ParseFieldText(FieldType type, std::string_view text);

// Days since 1970-01-01; throws EMemTableError for a day that does not exist.
int64_t EncodeDate(int year, int month, int day);
void DecodeDate(int64_t days, int& year, int& month, int& day);
int64_t EncodeTime(int hour, int minute, int second);

}  // namespace till::prog
