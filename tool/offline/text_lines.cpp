/*
 * Reads and writes the offline path's text files: a file is read whole, split on LF with a
 * trailing CR dropped, and written back with CR LF after every line through ReplaceFileContents,
 * each failure coming out as EOfflineError.
 */
#include "tool/offline/text_lines.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/file_replace.h"
#include "tool/offline/offline_error.h"

namespace till::prog {

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "A\r\nB\r\n" gives "A" and "B" with no trailing empty line, since the loop ends when start
  // reaches the size; "A\n\n" gives "A" and ""; empty input gives no lines.
  while (start < bytes.size()) {
    std::size_t eol = bytes.find('\n', start);
    const std::size_t end = eol == std::string_view::npos ? bytes.size() : eol;
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line ends in CR LF too, so splitting and joining "A\nB" gives "A\r\nB\r\n".
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // errno is read right after the failed open so the system's reason is the one shown.
  if (!in) throw EOfflineError("Cannot open file: " + path.string() + " - " + std::strerror(errno));
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) throw EOfflineError("Cannot read file: " + path.string() + " - " + std::strerror(errno));
  return s.str();
}

std::vector<std::string> ReadTextLines(const std::filesystem::path& path) {
  return SplitTextLines(ReadFileBytes(path));
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  try {
    ReplaceFileContents(path, bytes);
  } catch (const EFileWriteError& e) {
    throw EOfflineError(e.what());
  }
}

void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  WriteFileBytes(path, JoinTextLines(lines));
}

void CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
  WriteFileBytes(target, ReadFileBytes(source));
}

}  // namespace till::prog
