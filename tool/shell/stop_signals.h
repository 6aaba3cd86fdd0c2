#pragma once
// SIGINT and SIGTERM to a program without a window: the first one asks the work to stop after
// the row in flight; a second one ends the program at once with status 128 + its number.
// A scope installs the handlers for its life and puts the ones before it back afterwards;
// scopes nest (the command line holds one for the whole run, each progress run another).
#include <signal.h>

#include <string>

namespace till::prog {

class StopSignalScope {
 public:
  StopSignalScope();
  ~StopSignalScope();
  StopSignalScope(const StopSignalScope&) = delete;
  StopSignalScope& operator=(const StopSignalScope&) = delete;

  // The first stop signal since the outermost scope began; 0 for none.
  static int Received();

 private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
};

// "SIGINT", "SIGTERM"; else "signal N".
std::string StopSignalName(int signal);

}  // namespace till::prog
