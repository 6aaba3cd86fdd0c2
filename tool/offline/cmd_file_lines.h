#pragma once
// The lines of a CMD file, and the key and values of a line read back.
#include <string>
#include <string_view>

namespace till::prog {

std::string LogNrLine(int logicalNumber);  // LOGNR=07;
std::string ExecLine(std::string_view fileName, std::string_view responseName);
std::string DispLine(std::string_view text);
std::string RespLine(std::string_view rspName);
std::string DateLine(int day, int month, int year);  // DATE=dd.mm.yyyy, no closing ";"
inline constexpr std::string_view kBeepLine = "BEEP;";
inline constexpr std::string_view kBreakLine = "BREAK;";

// The text before the first "=" (the whole line when it has none), and the text after it.
std::string LineKey(std::string_view line);
std::string LineValue(std::string_view line);

}  // namespace till::prog
