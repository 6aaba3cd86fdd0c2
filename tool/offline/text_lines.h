#pragma once
// The plain text files of the offline path: lines ended by CR LF (a lone LF is taken too).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace till::prog {

std::vector<std::string> SplitTextLines(std::string_view bytes);
std::string JoinTextLines(const std::vector<std::string>& lines);

// All throw EOfflineError with the path and the system's error text. A write replaces the file
// whole or not at all (common/file_replace.h).
std::string ReadFileBytes(const std::filesystem::path& path);
std::vector<std::string> ReadTextLines(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
void WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);
// The target, replaced, gets the source's bytes.
void CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace till::prog
