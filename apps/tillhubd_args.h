#pragma once
// What tillhubd was asked to do, shared by its main() and its service tools.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "server/line/search_options.h"
#include "server/requests/reactor.h"
#include "server/shell/hub.h"
#include "server/shell/hub_paths.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"

enum class Tool { None, Search, TestLine };

struct Args {
  std::filesystem::path home;
  till::hub::THub::Overrides overrides;
  std::optional<std::string> closePassword;
  bool closeFromStdin = false;  // -Q alone: the password comes from standard input
  bool status = false;
  bool passwords = false;
  std::vector<int> passwordPositions;  // as RunPasswordCommand takes them
  Tool tool = Tool::None;
  std::string fromEcr = till::hub::kDefaultFromEcr;
  std::string toEcr = till::hub::kDefaultToEcr;
  std::optional<std::string> speeds;
  std::optional<std::string> testEcr;
  uint32_t count = 0;
  std::vector<std::string> toolOptions;  // seen, to refuse those of the other mode
};

// The name the program's messages start with; the tray program sets "tillhub".
inline std::string& ProgramName() {
  static std::string name = "tillhubd";
  return name;
}

// A usage error: one line on stderr and exit status 2.
[[noreturn]] inline void Fail(const std::string& text) {
  std::cerr << ProgramName() << ": " << text << "\n";
  std::exit(2);
}

// Reads the command line; --help prints usage and --version the version, both ending the
// program, as a usage error does.
Args ParseArgs(int argc, char** argv, const char* usage);

// The options tillhubd and tillhub share, as their usage texts list them.
inline constexpr char kServerOptionsUsage[] =
    "  --home DIR      keep the INI, settings file, log, lock and socket in DIR\n"
    "                  (default: the folder of the executable)\n"
    "  --device PATH   serial device for this run (default: INI [Options] Device, else the\n"
    "                  port name of the settings, COMn meaning /dev/ttyS(n-1))\n"
    "  --speed BAUD    line speed for this run: 1200 2400 4800 9600 14400 19200 28800 38400\n"
    "  --tcp-port N    TCP port for this run (default: the settings, 4999)\n"
    "  --trace         write every frame on the line to the log\n"
    "  -Q:PASSWORD     ask the copy running on this home to close (also /Q:PASSWORD)\n"
    "  -Q              the same, with the administrator password read from standard input,\n"
    "                  so that it does not show in the process list\n"
    "  passwords       set passwords without the tray's dialogs, each read from standard\n"
    "                  input as one line (on a terminal: asked twice and not shown; an empty\n"
    "                  line sets an empty password; only the first 9 characters count).\n"
    "                  A copy running on this home takes them at once, after the current\n"
    "                  administrator password (read first, when one is set); otherwise the\n"
    "                  settings file keeps them for the next start\n"
    "    --admin       the administrator password (for -Q and the protected tray items)\n"
    "    --set N       the password clients give to take SET N (1 to 14)\n"
    "    --listener    the password of the listener SET 254 (also --set 254)\n";

// -Q: asks the copy running on this home to close; the exit status. Without a password it is
// read from standard input.
int RemoteClose(const till::hub::HubPaths& paths, const std::optional<std::string>& password);
// status: prints what the copy running on this home shows; the exit status.
int Status(const till::hub::HubPaths& paths);
// passwords: sets the chosen passwords, read from standard input; the exit status.
int Passwords(const Args& args, const till::hub::HubPaths& paths);
// Opens the server's log, which summarises repeated lines; false, the reason on stderr, when
// the log path is no regular file (a log that cannot be created leaves the server running).
bool OpenServerLog(const till::hub::HubPaths& paths);
// What OpenServerLog does after opening: a path that is no regular file stops the start with a
// clear message; otherwise repeated lines are summarised once a minute.
bool ServerLogOpened(int openResult);

// Runs the search or the line test on the line of this home's settings; the exit status.
int RunTool(const Args& args, const till::hub::HubPaths& paths);

// What both servers do at start, with the program's name in their messages.
// Takes this home's lock; false, the reason on stderr, when another copy holds it or it fails.
bool AcquireHomeLock(till::hub::InstanceLock& lock, const till::hub::HubPaths& paths);
// Blocks SIGTERM and SIGINT (before any thread starts, so that all inherit it) and gives the
// descriptor they arrive on; -1, the reason on stderr, when there is none.
int OpenStopSignals();
// close runs in the reactor thread when a stop signal arrives.
void ServeStopSignals(till::hub::Reactor& reactor, int sigFd, std::function<void()> close);
// Answers a second copy: the status text, or close after a remote close with the right password.
void ServeSecondCopy(till::hub::Reactor& reactor, till::hub::TSelfMessenger& messenger, till::hub::THub& hub,
                     std::function<void()> close);
