// tillprog-cli: every Tillprog page action without a window.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "common/log_file.h"
#include "common/message_box.h"
#include "common/program_files.h"
#include "tool/cli/tillprog_cli.h"
#ifdef TILL_CLI_PICTURES
#include "apps/cli_picture_loader.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  till::prog::CliEnvironment env;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Installed, the settings live in the user's configuration folder (shared with tillprog).
  env.ProgramDir =
      ec ? std::filesystem::current_path().string() : till::DefaultProgramHome(exe, "tillprog").string();
  if (till::InstalledPrefix(exe)) std::filesystem::create_directories(env.ProgramDir, ec);
  if (!ec) env.ProgramPath = exe.string();
  env.ErrIsTerminal = isatty(STDERR_FILENO) == 1;
#ifdef TILL_CLI_PICTURES
  env.Pictures = till::prog::LoadPictureWithQt;
#endif
  till::SetApplicationTitle("Tillprog (Bulgaria)");
  // The log sits with the settings: in --home when given.
  std::string home = env.ProgramDir;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--home") home = args[i + 1];
  till::OpenLogAt(home, "tillprog");
  return till::prog::RunTillprogCli(args, std::cin, std::cout, std::cerr, env);
}
