/*
 * Brings ECR response lines into UTF-8: each kept line goes through the code table's receive map
 * and then from the table's PC code page to UTF-8, with FTP and SD card responses filtered
 * differently before that step.
 */
#include "tool/offline/response_rewrite.h"

#include "common/code_tables.h"
#include "common/short_string.h"
#include "common/text_encoding.h"
#include "common/trim.h"
#include "tool/offline/offline_error.h"

namespace till::prog {

std::string EcrLineToUtf8(const std::string& ecrLine, int codeTableIndex) {
  try {
    return CodePageToUtf8(ToHost(CodeTableBytes(codeTableIndex), ecrLine),
                          CodeTablePcCodePage(codeTableIndex));
  } catch (const EncodingError& e) {
    // The raw line goes into the message so the user sees which response line could not be
    // translated.
    throw EOfflineError(std::string(e.what()) + " in the response line: " + ecrLine);
  }
}

std::vector<std::string> RewriteFtpResponse(const std::vector<std::string>& ecrLines, int codeTableIndex) {
  std::vector<std::string> kept;
  for (const auto& line : ecrLines) {
    const std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == 'D' || t.front() == 'E') continue;
    kept.push_back(EcrLineToUtf8(line, codeTableIndex));
  }
  return kept;
}

std::vector<std::string> RewriteSdResponse(const std::vector<std::string>& ecrLines, int codeTableIndex) {
  std::vector<std::string> kept;
  for (const auto& line : ecrLines) {
    // The cut line, not the original, is measured and translated, so characters past the cut never
    // reach the PC file.
    const std::string cut = ShortString(line);
    if (cut.size() <= 1) continue;
    kept.push_back(EcrLineToUtf8(cut, codeTableIndex));
  }
  return kept;
}

}  // namespace till::prog
