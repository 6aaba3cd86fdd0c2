/*
 * Moves offline sets through a folder: a command set goes out by following the CMD file's EXEC
 * lines to the table command files beside it, and a response set comes in by following the RSP
 * file's names and rewriting each response file to UTF-8. Every file name from either list is
 * checked before a path is built from it.
 */
#include "tool/offline/sd_card.h"

#include <system_error>
#include <vector>

#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/cmd_file_lines.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/response_rewrite.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

namespace {

void CopyOrRaise(const std::filesystem::path& source, const std::filesystem::path& target) {
  try {
    CopyFileReplacing(source, target);
  } catch (const EOfflineError& e) {
    // The user sees the source path first and the system's error text on the next line.
    throw EOfflineError(FormatCaption("Cannot copy file: %s", source.string()) + "\r\n" + e.what());
  }
}

}  // namespace

std::string CopyCommandSetToFolder(const std::filesystem::path& cmdPath,
                                   const std::filesystem::path& folder) {
  const std::vector<std::string> lines = ReadTextLines(cmdPath);
  for (const auto& line : lines) {
    // The file name is the value up to its first semicolon, so a value "T1.TXT;R1.TXT" copies
    // T1.TXT; a line without an equals sign is skipped.
    if (LineKey(line) != "EXEC" || line.find('=') == std::string::npos) continue;
    const std::string value = LineValue(line);
    const std::string name = CheckPlainFileName(value.substr(0, value.find(';')));
    CopyOrRaise(cmdPath.parent_path() / name, folder / name);
  }
  // The CMD file is written after every file it names was copied, so a failed copy never writes
  // it.
  WriteTextLines(folder / cmdPath.filename(), lines);
  return "Данните са копирани!";
}

std::string ImportFromSdCard(const std::filesystem::path& rspPath, const std::filesystem::path& folder,
                             int codeTableIndex) {
  for (const auto& line : ReadTextLines(rspPath)) {
    if (line.empty()) continue;
    const std::string& name = CheckPlainFileName(line);
    const std::vector<std::string> ecrLines = ReadTextLines(rspPath.parent_path() / name);
    WriteTextLines(folder / name, RewriteSdResponse(ecrLines, codeTableIndex));
  }
  return "Transfer complete";
}

}  // namespace till::prog
