// The command line of the servers (tillhubd, and tillhub with the same options), the two
// requests a second copy makes to the running one, and what both servers do at start.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "common/log_file.h"
#include "common/secret_input.h"
#include "common/version.h"
#include "server/requests/access_passwords.h"
#include "server/shell/control_requests.h"
#include "server/shell/instance_messenger.h"
#include "server/shell/param_list.h"
#include "server/shell/password_command.h"
#include "tillhubd_args.h"

namespace {

// Accepts only a whole decimal number from 1 to max. Fail is called for empty text, trailing
// characters, zero, overflow (strtoul sets errno) and values above max: "4800x" and "0" fail,
// while "19200" with max 115200 passes.
unsigned long Number(const std::string& option, const char* value, unsigned long max) {
  char* end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(value, &end, 10);
  if (errno != 0 || end == value || *end != '\0' || n == 0 || n > max) {
    Fail("invalid value for " + option + ": " + value);
  }
  return n;
}

}  // namespace

// usage is what --help prints, so each server passes its own text. The options of all commands are
// collected first, and the checks after the loop decide which combinations are allowed.
Args ParseArgs(int argc, char** argv, const char* usage) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      std::exit(0);
    } else if (arg == "--version") {
      std::cout << ProgramName() << " " << till::VersionNumber() << "\n";
      std::exit(0);
    } else if (arg == "--home") {
      a.home = value();
    } else if (arg == "--device") {
      a.overrides.Device = value();
    } else if (arg == "--speed") {
      a.overrides.Speed = static_cast<uint32_t>(Number(arg, value(), 115200));
    } else if (arg == "--tcp-port") {
      a.overrides.TcpPort = static_cast<uint16_t>(Number(arg, value(), 65535));
    } else if (arg == "--trace") {
      a.overrides.Trace = true;
    } else if (arg == "status" && a.tool == Tool::None) {
      a.status = true;
    } else if (arg == "passwords" && a.tool == Tool::None) {
      a.passwords = true;
    } else if (arg == "--admin") {
      a.passwordPositions.push_back(till::hub::kAdminPosition);
    } else if (arg == "--listener") {
      a.passwordPositions.push_back(till::hub::kListenerPasswordPosition);
    } else if (arg == "--set") {
      const auto set = static_cast<int>(Number(arg, value(), 254));
      // Sets 1 to 14 keep their number, 254 becomes the listener position, and 15 to 253 fail:
      // --set 254 and --listener add the same position.
      if (set > 14 && set != 254)
        Fail("invalid value for --set: " + std::to_string(set) + " (1 to 14, or 254)");
      a.passwordPositions.push_back(set == 254 ? till::hub::kListenerPasswordPosition : set);
    } else if ((arg == "search" || arg == "test-line") && a.tool == Tool::None) {
      a.tool = arg == "search" ? Tool::Search : Tool::TestLine;
    } else if (arg == "--from") {
      a.fromEcr = value();
      // The option name is recorded so that the check after the loop can refuse it outside its
      // tool.
      a.toolOptions.push_back(arg);
    } else if (arg == "--to") {
      a.toEcr = value();
      a.toolOptions.push_back(arg);
    } else if (arg == "--speeds") {
      a.speeds = value();
      a.toolOptions.push_back(arg);
    } else if (arg == "--ecr") {
      a.testEcr = value();
      a.toolOptions.push_back(arg);
    } else if (arg == "--count") {
      a.count = static_cast<uint32_t>(Number(arg, value(), 4294967295UL));
      a.toolOptions.push_back(arg);
    } else {
      till::hub::TParamList params;
      params.Add(arg);
      const till::hub::TParItem& item = params.Items().front();
      // Any other argument is parsed as a parameter. "-Q:secret" or "/Q:secret" takes the close
      // password from the item's value, while a bare -Q or /Q in either case asks for it on stdin
      // later. Whichever of these forms comes last wins.
      if (item.Name == "Q" && (arg[0] == '-' || arg[0] == '/') && arg.find(':') != std::string::npos) {
        a.closePassword = item.Value;
      } else if (arg == "-Q" || arg == "/Q" || arg == "-q" || arg == "/q") {
        a.closePassword = std::nullopt;
        a.closeFromStdin = true;
      } else {
        Fail("unknown option " + arg + " (see --help)");
      }
    }
  }
  for (const std::string& option : a.toolOptions) {
    const bool searchOption = option == "--from" || option == "--to" || option == "--speeds";
    // search takes only --from, --to and --speeds, test-line only --ecr and --count, and no other
    // command takes any of them: "--count 5" alone, or with search, fails here.
    if ((a.tool == Tool::Search) != searchOption || a.tool == Tool::None) {
      Fail(option + " does not apply here (see --help)");
    }
  }
  if (a.tool == Tool::Search && a.overrides.Speed) Fail("search takes --speeds, not --speed");
  if (a.tool != Tool::None && a.overrides.TcpPort) Fail("--tcp-port does not apply to the tools");
  const bool closing = a.closePassword || a.closeFromStdin;
  if (a.tool != Tool::None && closing) Fail("-Q does not apply to the tools");
  if (a.status && (a.tool != Tool::None || closing)) Fail("status takes no other command");
  if (a.passwords && (a.status || a.tool != Tool::None || closing)) Fail("passwords takes no other command");
  if (!a.passwords && !a.passwordPositions.empty()) Fail("--admin, --set and --listener belong to passwords");
  if (a.passwords && a.passwordPositions.empty()) {
    Fail("passwords needs at least one of --admin, --set N, --listener (see --help)");
  }
  if (a.tool == Tool::TestLine && !a.testEcr) Fail("test-line needs --ecr N");
  // The default home, chosen by program name, is set only after all checks, so an empty --home
  // also gets the default.
  if (a.home.empty()) a.home = till::hub::DefaultHubHome(ProgramName());
  return a;
}

// A given password is used as it stands; otherwise one line is read from stdin after a prompt. The
// running copy answers with one byte: '\1' means accepted, kAnswerTooManyGuesses means locked out,
// and anything else is taken as a wrong password.
int RemoteClose(const till::hub::HubPaths& paths, const std::optional<std::string>& given) {
  std::optional<std::string> password = given;
  if (!password) {
    password = till::ReadSecretLine(STDIN_FILENO, "Administrator password: ");
    if (!password) {
      std::cerr << ProgramName() << ": no administrator password on standard input\n";
      return 1;
    }
  }
  int error = 0;
  const auto answer =
      till::hub::TSelfMessenger::Post(paths.Socket(), till::hub::kMsgRemoteClose, *password, 70000, &error);
  if (!answer) {
    std::cerr << ProgramName() << ": " << till::hub::ControlSocketProblem(paths, error) << "\n";
    return 1;
  }
  if (*answer == std::string(1, till::hub::kAnswerTooManyGuesses)) {
    std::cerr << ProgramName() << ": too many wrong passwords; try again in a minute\n";
    return 1;
  }
  if (*answer != std::string(1, '\1')) {
    std::cerr << ProgramName() << ": wrong password; the running copy keeps running\n";
    return 1;
  }
  std::cout << ProgramName() << ": the running copy is closing\n";
  return 0;
}

// Prints the running copy's status text as received, adding a final newline only when the text
// lacks one; an empty report prints nothing.
int Status(const till::hub::HubPaths& paths) {
  int error = 0;
  const auto report =
      till::hub::TSelfMessenger::Post(paths.Socket(), till::hub::kMsgStatus, {}, 5000, &error);
  if (!report) {
    std::cerr << ProgramName() << ": " << till::hub::ControlSocketProblem(paths, error) << "\n";
    return 1;
  }
  std::cout << *report;
  if (!report->empty() && report->back() != '\n') std::cout << "\n";
  return 0;
}

int Passwords(const Args& args, const till::hub::HubPaths& paths) {
  return till::hub::RunPasswordCommand(paths, args.passwordPositions, STDIN_FILENO, std::cout, std::cerr,
                                       ProgramName());
}

// Opens the log under the home, named after the executable; ServerLogOpened turns the result into
// go or stop.
bool OpenServerLog(const till::hub::HubPaths& paths) {
  return ServerLogOpened(till::OpenLogAt(paths.Home, paths.ExeName));
}

// Only a log path that exists but is not a regular file stops the server. Every other result goes
// on, with the log's repeat window set to 60000 ms.
bool ServerLogOpened(int openResult) {
  if (openResult == till::kLogNotRegularFile) {
    std::cerr << ProgramName() << ": the log " << till::LogFilePath().string()
              << " is not a regular file; remove it or choose another --home\n";
    return false;
  }
  till::SetLogRepeatWindow(60000);
  return true;
}

// Returns false both when another copy holds the lock and when taking it throws, and prints the
// reason for each case.
bool AcquireHomeLock(till::hub::InstanceLock& lock, const till::hub::HubPaths& paths) {
  try {
    if (lock.Acquire(paths.Lock())) return true;
    std::cerr << ProgramName() << ": another copy is already running on " << paths.Home.string() << "\n";
  } catch (const std::exception& e) {
    std::cerr << ProgramName() << ": " << e.what() << "\n";
  }
  return false;
}

// Blocks SIGTERM and SIGINT in the calling thread, then reads them from a signalfd. It must run
// before any thread starts, so every thread inherits the mask and the signals wait for the
// descriptor instead of ending the process. When signalfd fails, it prints the error and returns
// -1, and the mask stays set.
int OpenStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const int sigFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (sigFd < 0) std::cerr << ProgramName() << ": signalfd: " << std::strerror(errno) << "\n";
  return sigFd;
}

void ServeStopSignals(till::hub::Reactor& reactor, int sigFd, std::function<void()> close) {
  // The descriptor is non-blocking, so the loop reads every queued signal until read comes up
  // short. close then runs once per wakeup, even when both SIGTERM and SIGINT arrived.
  reactor.Add(sigFd, true, false, [sigFd, close = std::move(close)](short) {
    signalfd_siginfo info{};
    while (read(sigFd, &info, sizeof info) == sizeof info) {
    }
    close();
  });
}

void ServeSecondCopy(till::hub::Reactor& reactor, till::hub::TSelfMessenger& messenger, till::hub::THub& hub,
                     std::function<void()> close) {
  // Held by shared_ptr, so every copy of the serving lambda shares one TControlRequests, which
  // lives as long as any copy of the lambda does.
  auto control = std::make_shared<till::hub::TControlRequests>(hub, std::move(close));
  messenger.Serve(
      reactor, [control](int msgId, const std::string& text, const till::hub::TSelfMessenger::Reply& reply) {
        control->Handle(msgId, text, reply);
      });
}
