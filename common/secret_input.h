#pragma once
// Reads a password from standard input instead of the command line, where every user of the
// machine could read it in the process list. On a terminal the prompt goes to stderr and the
// typed characters are not echoed.
#include <optional>
#include <string>

namespace till {

// One line from fd, without its line end (LF or CR LF); nullopt at the end of the input.
// It reads byte by byte, so the next call goes on with the next line.
std::optional<std::string> ReadSecretLine(int fd, const std::string& prompt);

// At most maxChars characters of a UTF-8 text (a broken sequence counts byte by byte).
std::string FirstUtf8Chars(const std::string& text, std::size_t maxChars);

}  // namespace till
