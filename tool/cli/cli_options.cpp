/*
 * Turns the argument list into CliOptions and parses the two structured values it carries, row
 * lists and server addresses. Options and plain words may come in any order: words are gathered in
 * sequence, and the first becomes the page, the second the action, and the rest the action's
 * arguments. An option that takes a value reads the next argument, whatever it starts with. All
 * number fields go through ReadUnsigned, so signs, spaces and overlong digit runs are refused
 * alike.
 */
#include "tool/cli/cli_options.h"

#include <algorithm>
#include <cstdint>

namespace till::prog {
namespace {

// At most nine digits, so the largest value, 999999999, fits even a 32-bit unsigned long; an empty
// text, a sign or any other character gives nullopt.
std::optional<unsigned long> ReadUnsigned(const std::string& text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  unsigned long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  return value;
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
  CliOptions o;
  std::vector<std::string> words;
  bool onlyWords = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument and "-" alone count as words, as does everything after "--".
    if (onlyWords || a.empty() || a[0] != '-' || a == "-") {
      words.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyWords = true;
      continue;
    }
    // Consumes the next argument and advances i past it, so "--home -x" sets Home to "-x" instead
    // of reading an option.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw ECliUsage("Option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h")
      o.Help = true;
    else if (a == "--version")
      o.Version = true;
    else if (a == "--yes" || a == "-y")
      o.Yes = true;
    else if (a == "--password-stdin")
      o.PasswordStdin = true;
    else if (a == "--quiet" || a == "-q")
      o.Quiet = true;
    else if (a == "--home")
      o.Home = value();
    else if (a == "--model")
      o.Model = value();
    else if (a == "--ecr")
      o.Ecr = value();
    else if (a == "--server")
      o.Server = value();
    else if (a == "-i")
      o.InputCsv = value();
    else if (a == "-o")
      o.OutputCsv = value();
    else if (a == "--rows")
      o.Rows = value();
    else if (a == "--give-up-after") {
      const std::string text = value();
      const auto seconds = ReadUnsigned(text);
      // 86400 seconds is one day; because value() takes the next argument whatever it is,
      // "--give-up-after -5" reaches ReadUnsigned and is refused here.
      if (!seconds || *seconds > 86400)
        throw ECliUsage("--give-up-after needs a number of seconds from 0 to 86400, not \"" + text + "\"");
      o.GiveUpAfterSeconds = int(*seconds);
    } else
      throw ECliUsage("Unknown option " + a + " (see --help)");
  }
  // A bad row list is the command line's fault whatever the action: refused before any work.
  if (!o.Rows.empty()) ParseRowList(o.Rows);
  // With only one word, Action and Args stay empty; with none, Page stays empty too.
  if (!words.empty()) o.Page = words[0];
  if (words.size() > 1) o.Action = words[1];
  if (words.size() > 2) o.Args.assign(words.begin() + 2, words.end());
  return o;
}

std::vector<std::size_t> ParseRowList(const std::string& text) {
  std::vector<std::size_t> rows;
  std::size_t start = 0;
  // The "<=" lets a trailing comma or an empty text produce an empty last part, which ReadUnsigned
  // refuses. For "1,3,7-9" the parts are "1", "3" and "7-9", and after the last one start becomes
  // size()+1, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    // Only the first dash splits a part: in "7-9-10" the upper half "9-10" is not all digits and
    // is refused.
    const auto dash = part.find('-');
    const auto first = ReadUnsigned(part.substr(0, dash));
    const auto last = dash == std::string::npos ? first : ReadUnsigned(part.substr(dash + 1));
    // Row 0 and reversed ranges such as "9-7" are refused; a single number is a range whose two
    // ends are equal.
    if (!first || !last || *first < 1 || *last < *first)
      throw ECliUsage("Bad row list \"" + text + "\": \"" + part +
                      "\" is not a row number or a range like 7-9 (rows count from 1)");
    // Limits one range to about ten million rows, so "1-999999999" is refused instead of filling
    // memory.
    if (*last - *first > 10'000'000) throw ECliUsage("Bad row list \"" + text + "\": range too large");
    for (unsigned long r = *first; r <= *last; ++r) rows.push_back(r);
    start = end + 1;
  }
  // Overlapping parts collapse: "3,1-3" gives 1, 2, 3.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

ServerAddress ParseServerAddress(const std::string& text) {
  ServerAddress address;
  // The last colon separates the port; without a colon, substr(0, npos) keeps the whole text as
  // host and Port stays unset. "host:" has an empty port and is refused.
  const auto colon = text.rfind(':');
  address.Host = text.substr(0, colon);
  if (address.Host.empty()) throw ECliUsage("--server needs a host: \"" + text + "\"");
  if (colon != std::string::npos) {
    const auto port = ReadUnsigned(text.substr(colon + 1));
    if (!port || *port > 65535) throw ECliUsage("Bad server port in \"" + text + "\"");
    // The value fits in 16 bits after the check above.
    address.Port = uint16_t(*port);
  }
  return address;
}

}  // namespace till::prog
