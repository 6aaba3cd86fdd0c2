#pragma once
// tillprog-cli without its main(): every page action of Tillprog from a command line.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "tool/cli/cli_frame_host.h"
#include "tool/shell/frame_class.h"

namespace till::prog {

struct CliEnvironment {
  std::string ProgramDir;      // the settings file lives here unless --home gives another folder
  std::string ProgramPath;     // this program: a job over a fleet runs one copy of it per shop
  PictureLoader Pictures;      // decodes pictures for the logo page; none: such actions fail
  bool ErrIsTerminal = false;  // progress is redrawn in place on a terminal, plain lines otherwise
  // Page classes by name: the page folders' registry unless a test gives its own.
  std::function<const TFrameClass*(std::string_view)> FindClass = FindFrameClass;
};

struct CliOptions;
struct TillprogSettings;

// The settings file of the run: tillprog.INI in --home, or beside the program.
std::string IniPathFor(const CliOptions& o, const CliEnvironment& env);
// The run's own --model, --ecr, --server and --password-stdin over the stored settings; this run
// only, never saved. Throws ECliUsage.
void ApplyOverrides(TillprogSettings& s, const CliOptions& o, std::istream& in);

// args without the program name. Returns the exit status: 0 done, 1 the work failed (the text
// is on err), 2 the command line was wrong.
int RunTillprogCli(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const CliEnvironment& env);

}  // namespace till::prog
