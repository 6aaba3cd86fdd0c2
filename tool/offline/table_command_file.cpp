/*
 * Reads table command files into UTF-8 lines and turns lines back into the ECR's bytes. Read
 * decodes the bytes through FileTextToUtf8 with the table's PC code page, drops a UTF-8 byte-order
 * mark, splits the lines and lifts a leading response extension line into responseExt; ToEcrLines
 * sends each line through the code page and then the table's send map.
 */
#include "tool/offline/table_command_file.h"

#include <cctype>
#include <string_view>

#include "common/code_tables.h"
#include "common/short_string.h"
#include "common/text_encoding.h"
#include "common/trim.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

bool TableCommandFile::IsResponseExtLine(const std::string& line) {
  const std::string_view t = TrimBlanks(line);
  // ".RDP" passes after trimming; "." alone, ".R1" or ". RDP" do not, since every character after
  // the dot must be a letter.
  if (t.size() < 2 || t.front() != '.') return false;
  for (const char c : t.substr(1)) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

TableCommandFile TableCommandFile::Read(const std::filesystem::path& path, int codeTableIndex) {
  const std::string bytes = ReadFileBytes(path);
  TableCommandFile file;
  try {
    std::string text = FileTextToUtf8(bytes, CodeTablePcCodePage(codeTableIndex));
    // Editors put a byte-order mark in front of UTF-8; it is no character of the file's lines.
    if (std::string_view(text).substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3);
    file.lines = SplitTextLines(text);
  } catch (const EncodingError& e) {
    throw EOfflineError(path.string() + ": " + e.what());
  }
  // Only the first line is checked, so such a line further down stays a command line.
  if (!file.lines.empty() && IsResponseExtLine(file.lines.front())) {
    file.responseExt = std::string(TrimBlanks(file.lines.front()));
    file.lines.erase(file.lines.begin());
  }
  return file;
}

std::vector<std::string> ToEcrLines(const std::vector<std::string>& utf8Lines, int codeTableIndex) {
  const CodeTable& table = CodeTableBytes(codeTableIndex);
  const char* codePage = CodeTablePcCodePage(codeTableIndex);
  std::vector<std::string> out;
  out.reserve(utf8Lines.size());
  for (const auto& line : utf8Lines) {
    try {
      // One line the code page cannot hold stops the whole conversion, and the message names that
      // line.
      out.push_back(ShortString(ToEcr(table, Utf8ToCodePage(line, codePage))));
    } catch (const EncodingError& e) {
      throw EOfflineError(std::string(e.what()) + " in the line: " + line);
    }
  }
  return out;
}

}  // namespace till::prog
