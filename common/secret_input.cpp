/*
 * Reads one line from a descriptor with echo off when it is a terminal, restoring the saved
 * settings afterwards, and cuts UTF-8 text to a count of characters.
 */
#include "common/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace till {

std::optional<std::string> ReadSecretLine(int fd, const std::string& prompt) {
  termios saved{};
  const bool terminal = ::isatty(fd) && ::tcgetattr(fd, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &quiet);
    [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, prompt.data(), prompt.size());
  }
  std::string line;
  bool any = false;
  for (;;) {
    char c;
    // Reading one byte at a time takes nothing after the newline from the descriptor; EINTR
    // retries.
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    any = true;
    if (c == '\n') break;
    line += c;
  }
  if (terminal) ::tcsetattr(fd, TCSAFLUSH, &saved);
  // Only nothing read at all gives nullopt; an empty line gives an empty string.
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string FirstUtf8Chars(const std::string& text, std::size_t maxChars) {
  std::size_t at = 0;
  for (std::size_t chars = 0; at < text.size() && chars < maxChars; ++chars) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

}  // namespace till
