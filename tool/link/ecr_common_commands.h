#pragma once
// The table operations of Tillprog's pages as SET 5 commands: reads are command 4, writes
// command 6, each with an ECR row text "table;row;fields...". Numbers always use '.'.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/numbers.h"
#include "tool/link/ecr_srv_rpr_commands.h"

namespace till::prog {

struct EcrOperator {
  std::string Name;
  int Password = -1;  // -1 when the ECR's text is not a number
};

struct EcrDiscount {
  int Allowed = 0;
  Currency Value = 0;
};

struct EcrDepartment {
  std::string Name;
  int Vat = 1;
};

struct EcrDateTime {
  int Day = 0;
  int Month = 0;
  int Year = 0;  // four digits
  int Hour = 0;
  int Minute = 0;
};

inline constexpr std::size_t kOperatorNameMax = 22;
inline constexpr std::size_t kOperatorPasswordMax = 8;
inline constexpr std::size_t kPaymentNameMax = 32;

class TEcrCommonCommands : public TEcrSrvRPRCommands {
 public:
  using TEcrSrvRPRCommands::TEcrSrvRPRCommands;

  void WriteOperator(int n, std::string_view name, int password);
  EcrOperator ReadOperator(int n);
  void WriteClicheLine(int n, std::string_view text);
  std::string ReadClicheLine(int n);
  void WriteDiscount(int n, int allowed, Currency value);
  EcrDiscount ReadDiscount(int n);
  void WriteTableRow(int t, int r, std::string_view fields);
  std::string ReadTableRow(int t, int r, std::size_t maxLen);
  void WritePaymentName(int n, std::string_view text);
  std::string ReadPaymentName(int n);
  void WriteBarcodeMask(int n, int value);
  int ReadBarcodeMask(int n);
  // The year as its last two digits.
  void WriteDateTime(int day, int month, int year, int hour, int minute);
  // Throws std::invalid_argument when the ECR's date or time is not one.
  EcrDateTime ReadDateTime();
  void WriteDepartment(int n, std::string_view name, int vat);
  EcrDepartment ReadDepartment(int n);

 protected:
  // One command with a UTF-8 row text; returns the answer text in UTF-8.
  std::string Run(uint8_t cmd, std::string_view text, std::size_t maxLen = 255);
};

// The date and time of the ECR's answer fields (day, month, two-digit year, hour, minute);
// std::invalid_argument with "'<text>' is not a valid date" (or time) when they are not one.
EcrDateTime ParseEcrDateTime(std::string_view day, std::string_view month, std::string_view year,
                             std::string_view hour, std::string_view minute);

// The first n characters of a UTF-8 text (a character never split).
std::string Utf8Left(std::string_view text, std::size_t n);

}  // namespace till::prog
