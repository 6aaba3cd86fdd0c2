#pragma once
// tillprog-cli without its main(): every page action of Tillprog from a command line.
#include <functional>
#include <iosfwd>
#include <string_view>
#include <string>
#include <vector>

#include "tool/cli/cli_frame_host.h"
#include "tool/shell/frame_class.h"

namespace till::prog {

struct CliEnvironment {
  std::string ProgramDir;  // the settings file lives here unless --home gives another folder
  PictureLoader Pictures;  // decodes pictures for the logo page; none: such actions fail
  bool ErrIsTerminal = false;  // progress is redrawn in place on a terminal, plain lines otherwise
  // Page classes by name: the page folders' registry unless a test gives its own.
  std::function<const TFrameClass*(std::string_view)> FindClass = FindFrameClass;
};

// args without the program name. Returns the exit status: 0 done, 1 the work failed (the text
// is on err), 2 the command line was wrong.
int RunTillprogCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const CliEnvironment& env);

}  // namespace till::prog
