/*
 * Formats the lines of a CMD file as KEY=value; and splits a line read back at its first "=".
 */
#include "tool/offline/cmd_file_lines.h"

#include <cstdio>

namespace till::prog {

std::string LogNrLine(int logicalNumber) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "LOGNR=%.2d;", logicalNumber);
  return buf;
}

std::string ExecLine(std::string_view fileName, std::string_view responseName) {
  // An empty response name still leaves its ";", so the line keeps two fields: "EXEC=A.TXT;;".
  return "EXEC=" + std::string(fileName) + ";" + std::string(responseName) + ";";
}

std::string DispLine(std::string_view text) { return "DISP=" + std::string(text) + ";"; }

std::string RespLine(std::string_view rspName) { return "RESP=" + std::string(rspName) + ";"; }

std::string DateLine(int day, int month, int year) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "DATE=%.2d.%.2d.%.4d", day, month, year);
  return buf;
}

std::string LineKey(std::string_view line) { return std::string(line.substr(0, line.find('='))); }

// Everything after the first "=", closing ";" included: "EXEC=A.TXT;B.RSP;" gives "A.TXT;B.RSP;";
// a line without "=" gives an empty text.
std::string LineValue(std::string_view line) {
  const std::size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string() : std::string(line.substr(eq + 1));
}

}  // namespace till::prog
