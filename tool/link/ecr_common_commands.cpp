/*
 * Turns the pages' table reads and writes into ECR row texts and sends each one through Run. Run
 * builds a command in the ECR code page and waits for the answer through RunCommand. Every row
 * text starts with the "table;row;" prefix from Row, and answers come back in the same layout, so
 * single values are taken from field 3 on, after table and row. Utf8Left cuts names by characters
 * before sending, and ParseEcrDateTime checks the ECR's clock fields.
 */
#include "tool/link/ecr_common_commands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/client_message.h"
#include "common/fields.h"

namespace till::prog {
namespace {

// Example: Row(16, 3) gives "16;3;".
std::string Row(int t, int r) { return std::to_string(t) + ';' + std::to_string(r) + ';'; }

// %.2d pads to at least two digits: 7 gives "07", while a larger value such as 123 is not cut.
std::string TwoDigits(int v) {
  char out[16];
  std::snprintf(out, sizeof out, "%.2d", v);
  return out;
}

// A part of a date or time: blanks before it, then digits only.
std::optional<int> DatePart(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  // More than nine digits are refused before from_chars, so every accepted value fits in an int.
  // Trailing characters or a minus sign also give nullopt.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < 0) return std::nullopt;
  return v;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs m from 1 to 12 for the days index. February has 29 days in a leap year.
  return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

}  // namespace

std::string Utf8Left(std::string_view text, std::size_t n) {
  std::size_t pos = 0;
  // Each round takes one lead byte plus its continuation bytes, so n counts characters:
  // Utf8Left("äb", 1) returns the two bytes of "ä".
  for (std::size_t count = 0; pos < text.size() && count < n; ++count) {
    ++pos;
    // Continuation bytes belong to the character before them.
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  }
  return std::string(text.substr(0, pos));
}

EcrDateTime ParseEcrDateTime(std::string_view day, std::string_view month, std::string_view year,
                             std::string_view hour, std::string_view minute) {
  std::string y(year);
  // A single digit gets a leading zero before the "20" prefix, so "5" becomes 2005 and "24"
  // becomes 2024.
  if (y.size() < 2) y = "0" + y;
  // Built before any checks, so the error message shows exactly what the ECR sent.
  const std::string dateText = std::string(day) + "." + std::string(month) + ".20" + y;
  const std::string timeText = std::string(hour) + ":" + std::string(minute);

  EcrDateTime r;
  const auto d = DatePart(day), m = DatePart(month), yy = DatePart("20" + y);
  // By short-circuit order the month is checked before DaysInMonth runs. Example: 29.02.23 fails
  // because 2023 has only 28 days in February.
  if (!d || !m || !yy || *yy < 1 || *yy > 9999 || *m < 1 || *m > 12 || *d < 1 || *d > DaysInMonth(*yy, *m)) {
    throw std::invalid_argument("'" + dateText + "' is not a valid date");
  }
  const auto h = DatePart(hour), mi = DatePart(minute);
  if (!h || !mi || *h > 23 || *mi > 59) throw std::invalid_argument("'" + timeText + "' is not a valid time");
  r.Day = *d;
  r.Month = *m;
  r.Year = *yy;
  r.Hour = *h;
  r.Minute = *mi;
  return r;
}

std::string TEcrCommonCommands::Run(uint8_t cmd, std::string_view text, std::size_t maxLen) {
  std::string answer;
  // maxLen caps the raw answer bytes before they are turned back into UTF-8.
  RunCommand(BuildCommand(cmd, text), answer, maxLen);
  return answer;
}

void TEcrCommonCommands::WriteOperator(int n, std::string_view name, int password) {
  // The name is cut to 22 characters and the password's decimal text to its first 8 digits, so
  // 123456789 is sent as 12345678.
  Run(kCmdWrite, Row(2, n) + Utf8Left(name, kOperatorNameMax) + ';' +
                     std::to_string(password).substr(0, kOperatorPasswordMax) + ';');
}

EcrOperator TEcrCommonCommands::ReadOperator(int n) {
  const std::string a = Run(kCmdRead, Row(2, n));
  // Field 3 is the first value after table and row.
  return {GetField(a, 3), ReadIntDef(GetField(a, 4), -1)};
}

void TEcrCommonCommands::WriteClicheLine(int n, std::string_view text) {
  Run(kCmdWrite, Row(6, n) + std::string(text) + ';');
}

std::string TEcrCommonCommands::ReadClicheLine(int n) { return GetField(Run(kCmdRead, Row(6, n)), 3); }

void TEcrCommonCommands::WriteDiscount(int n, int allowed, Currency value) {
  // Any positive allowed flag is sent as 1; zero or a negative value is sent as 0.
  Run(kCmdWrite, Row(4, n) + (allowed > 0 ? "1;" : "0;") + FormatCurrency2(value) + ';');
}

EcrDiscount TEcrCommonCommands::ReadDiscount(int n) {
  const std::string a = Run(kCmdRead, Row(4, n));
  // An unreadable allowed flag reads as 0, and an unreadable amount as zero.
  return {ReadIntDef(GetField(a, 3), 0), ParseCurrency(GetField(a, 4)).value_or(0)};
}

void TEcrCommonCommands::WriteTableRow(int t, int r, std::string_view fields) {
  // fields goes out unchanged, so the caller supplies its own separators and trailing ';'.
  Run(kCmdWrite, Row(t, r) + std::string(fields));
}

std::string TEcrCommonCommands::ReadTableRow(int t, int r, std::size_t maxLen) {
  std::string a = Run(kCmdRead, Row(t, r));
  // The two cuts drop the table and row from the answer, leaving its data fields, which are then
  // cut to maxLen characters.
  CutField(a, 1);
  CutField(a, 1);
  return Utf8Left(a, maxLen);
}

void TEcrCommonCommands::WritePaymentName(int n, std::string_view text) {
  Run(kCmdWrite, Row(8, n) + Utf8Left(text, kPaymentNameMax) + ';');
}

std::string TEcrCommonCommands::ReadPaymentName(int n) { return GetField(Run(kCmdRead, Row(8, n)), 3); }

void TEcrCommonCommands::WriteBarcodeMask(int n, int value) {
  Run(kCmdWrite, Row(37, n) + std::to_string(value) + ';');
}

int TEcrCommonCommands::ReadBarcodeMask(int n) {
  return ReadIntDef(GetField(Run(kCmdRead, Row(37, n)), 3), 0);
}

void TEcrCommonCommands::WriteDateTime(int day, int month, int year, int hour, int minute) {
  // Table 7, row 1 is the clock; each part is sent as at least two digits.
  Run(kCmdWrite, Row(7, 1) + TwoDigits(day) + ';' + TwoDigits(month) + ';' + TwoDigits(year) + ';' +
                     TwoDigits(hour) + ';' + TwoDigits(minute) + ';');
}

EcrDateTime TEcrCommonCommands::ReadDateTime() {
  const std::string a = Run(kCmdRead, Row(7, 1));
  return ParseEcrDateTime(GetField(a, 3), GetField(a, 4), GetField(a, 5), GetField(a, 6), GetField(a, 7));
}

void TEcrCommonCommands::WriteDepartment(int n, std::string_view name, int vat) {
  // Unlike the operator and payment names, the department name is not cut here.
  Run(kCmdWrite, Row(16, n) + std::string(name) + ';' + std::to_string(vat) + ';');
}

EcrDepartment TEcrCommonCommands::ReadDepartment(int n) {
  const std::string a = Run(kCmdRead, Row(16, n));
  // A missing or unreadable VAT reads as 1.
  return {GetField(a, 3), ReadIntDef(GetField(a, 4), 1)};
}

}  // namespace till::prog
