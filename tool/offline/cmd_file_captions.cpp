/*
 * Builds the contents list's entries, each pairing a shown value and caption with the CMD line
 * that is written, plus a path or tag and a response name.
 */
#include "tool/offline/cmd_file_captions.h"

#include <cstdio>

#include "tool/offline/cmd_file_lines.h"

namespace till::prog {

// Replaces only the first "%s" and inserts the value as it is; a format without "%s" comes back
// unchanged.
std::string FormatCaption(const char* format, const std::string& value) {
  const std::string f = format;
  const std::size_t at = f.find("%s");
  return at == std::string::npos ? f : f.substr(0, at) + value + f.substr(at + 2);
}

TFilePath LogNrEntry(int logicalNumber) {
  char number[16];
  // "%.2d" keeps at least two digits: 7 gives "07", 123 stays "123".
  std::snprintf(number, sizeof number, "%.2d", logicalNumber);
  return {number, kTagLogNr, "", FormatCaption("Logical number of ECR: %s", number),
          LogNrLine(logicalNumber)};
}

TFilePath ExecEntry(const std::string& fileName, const std::string& path, const std::string& respName) {
  return {fileName, path, respName, FormatCaption("Execute the file: %s", fileName),
          ExecLine(fileName, respName)};
}

TFilePath RespEntry(const std::string& rspName) {
  return {rspName, kTagResp, "", FormatCaption("Result file: %s", rspName), RespLine(rspName)};
}

TFilePath DispEntry(const std::string& text, const std::string& line) {
  return {text, kTagDisp, "", FormatCaption("Print of text: %s", text), line};
}

TFilePath BeepEntry() { return {"BEEP;", kTagBeep, "", "BEEP;", std::string(kBeepLine)}; }

// Shown as STOP, but the line it writes is kBreakLine.
TFilePath BreakEntry() { return {"STOP", kTagBreak, "", "STOP", std::string(kBreakLine)}; }

}  // namespace till::prog
