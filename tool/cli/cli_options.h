#pragma once
// tillprog-cli's command line: the global options, PAGE ACTION, the action's file arguments and
// the table options, in any order.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace till::prog {

// A command line the program cannot run: the text says what is wrong; exit status 2.
class ECliUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CliOptions {
  std::string Home;               // --home DIR
  std::string Model;              // --model NAME or number
  std::string Ecr;                // --ecr N (checked as the logical number)
  std::string Server;             // --server HOST[:PORT]
  bool PasswordStdin = false;     // --password-stdin
  bool Yes = false;               // --yes
  bool Quiet = false;             // --quiet: no progress and no summary
  bool Help = false;              // --help / -h
  bool Version = false;           // --version
  std::string Page;               // first word: a page name, "models", or an offline verb
  std::string Action;             // second word
  std::vector<std::string> Args;  // the rest, in order: answers to the page's file and input boxes
  std::string InputCsv;           // -i FILE
  std::string OutputCsv;          // -o FILE
  std::string Rows;               // --rows 1,3,7-9
  int GiveUpAfterSeconds = kDefaultGiveUpAfterSeconds;  // --give-up-after SECONDS; 0: never
  static constexpr int kDefaultGiveUpAfterSeconds = 60;
};

// Throws ECliUsage for an unknown option or an option without its value. Words after "--" are
// arguments even when they start with '-'.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// "1,3,7-9" -> 1, 3, 7, 8, 9 (1-based, ascending, no repeats). Throws ECliUsage.
std::vector<std::size_t> ParseRowList(const std::string& text);

struct ServerAddress {
  std::string Host;
  std::optional<uint16_t> Port;
};
// "HOST" or "HOST:PORT"; throws ECliUsage for a port that is not 0..65535.
ServerAddress ParseServerAddress(const std::string& text);

}  // namespace till::prog
