#pragma once
// Runs a program as a child process: its standard input gets a given text, each line it writes
// to standard error is handed on as it comes, its standard output is kept. A shop's job runs
// tillprog-cli this way, so that every shop has a process of its own.
#include <functional>
#include <string>
#include <vector>

namespace till::prog {

struct ChildResult {
  int Status = -1;  // the exit status; 128 + the signal when a signal ended it
  std::string Out;
  std::string Err;  // every standard error line, in order
};

// Throws std::runtime_error with the system's text when the program cannot be started.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& input, const std::function<void(const std::string& line)>& onErrLine);

}  // namespace till::prog
