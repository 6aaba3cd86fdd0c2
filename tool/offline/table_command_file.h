#pragma once
// A table command file as a page writes it: an optional response extension first line (".RDP")
// and the table command lines, in UTF-8 (or, from older installations, in the PC code page).
#include <filesystem>
#include <string>
#include <vector>

namespace till::prog {

struct TableCommandFile {
  std::string responseExt;         // ".RDP", or empty when the file has no such line
  std::vector<std::string> lines;  // the command lines, UTF-8

  static bool IsResponseExtLine(const std::string& line);
  // codeTableIndex names the code page a file that is not UTF-8 is read in.
  static TableCommandFile Read(const std::filesystem::path& path, int codeTableIndex);
};

// The lines as the ECR takes them: UTF-8 -> the table's PC code page -> its send map, each
// line cut to 255 characters. Throws EOfflineError naming a character the code page lacks.
std::vector<std::string> ToEcrLines(const std::vector<std::string>& utf8Lines, int codeTableIndex);

}  // namespace till::prog
