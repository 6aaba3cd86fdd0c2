#pragma once
// Which ECRs a job runs on: "1-20", "1,3,7", a mix of both, or "all" (every ECR the server
// lists).
#include <stdexcept>
#include <string_view>
#include <vector>

namespace till::prog {

// A list the program cannot read: the text says what is wrong.
class EEcrListError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct EcrList {
  bool All = false;
  std::vector<int> Numbers;  // ascending, no repeats, each 1..99; empty when All
};

// Throws EEcrListError naming the part that is no logical number (1..99) or range.
EcrList ParseEcrList(std::string_view text);

}  // namespace till::prog
