// tillhubd: the ECR server without a user interface, in the foreground until SIGTERM or SIGINT.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/log_file.h"
#include "common/ini_file.h"
#include "common/version.h"
#include "server/line/frames.h"
#include "server/line/search_engine.h"
#include "server/line/search_options.h"
#include "server/line/short_block_check.h"
#include "server/line/simple_com_object.h"
#include "server/line/test_engine.h"
#include "server/requests/reactor.h"
#include "server/shell/code_stru.h"
#include "server/shell/hub.h"
#include "server/shell/hub_ini.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"
#include "server/shell/param_list.h"
#include "server/shell/server_settings.h"
#include "tillhubd_args.h"

namespace {

constexpr const char* kUsage =
    "Usage: tillhubd [--home DIR] [--device PATH] [--speed BAUD] [--tcp-port N] [--trace]\n"
    "       tillhubd [--home DIR] -Q:PASSWORD\n"
    "       tillhubd [--home DIR] status\n"
    "       tillhubd [--home DIR] search [--device PATH] [--from N] [--to N] [--speeds LIST]\n"
    "       tillhubd [--home DIR] test-line --ecr N [--device PATH] [--speed BAUD] [--count N]\n"
    "\n"
    "Tillhub, the ECR server: serves the ECRs on one serial line to TCP clients.\n"
    "\n"
    "  --home DIR      keep the INI, settings file, log, lock and socket in DIR\n"
    "                  (default: the folder of the executable)\n"
    "  --device PATH   serial device for this run (default: INI [Options] Device, else the\n"
    "                  port name of the settings, COMn meaning /dev/ttyS(n-1))\n"
    "  --speed BAUD    line speed for this run: 1200 2400 4800 9600 14400 19200 28800 38400\n"
    "  --tcp-port N    TCP port for this run (default: the settings, 4999)\n"
    "  --trace         write every frame on the line to the log\n"
    "  -Q:PASSWORD     ask the copy running on this home to close (also /Q:PASSWORD)\n"
    "  status          print what the copy running on this home shows in its status window:\n"
    "                  port, speed, TCP port, code table, priority, polling and served ECRs\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Service tools; they use the line themselves, so they refuse to run while the server\n"
    "runs on the same home. Ctrl+C stops them early.\n"
    "\n"
    "  search          takes every logical number from --from to --to at every speed of\n"
    "                  --speeds once, then lists the ECRs that answered, with the speed of\n"
    "                  the last answer, the mode (InLine, or OnLine for an ECR holding a\n"
    "                  message, which stays on the ECR) and the serial number\n"
    "    --from N      first logical number, 1 to 99 (default 1)\n"
    "    --to N        last logical number, 1 to 99 (default 8)\n"
    "    --speeds LIST comma-separated speeds out of the eight above\n"
    "                  (default 4800,9600,19200,38400)\n"
    "  test-line       takes one ECR again and again and counts the outcomes: sent take\n"
    "                  frames, received blocks, CRC errors, byte timeouts, timeouts\n"
    "    --ecr N       the logical number to take, 1 to 99\n"
    "    --speed BAUD  line speed (default: the speed of the settings)\n"
    "    --count N     stop after N take frames (default: run until Ctrl+C)\n"
    "  --trace also applies to both tools.\n";


unsigned long Number(const std::string& option, const char* value, unsigned long max) {
  char* end = nullptr;
  errno = 0;
  const unsigned long n = std::strtoul(value, &end, 10);
  if (errno != 0 || end == value || *end != '\0' || n == 0 || n > max) {
    Fail("invalid value for " + option + ": " + value);
  }
  return n;
}

Args Parse(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--version") {
      std::cout << "tillhubd " << till::VersionNumber() << "\n";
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
    } else if ((arg == "search" || arg == "test-line") && a.tool == Tool::None) {
      a.tool = arg == "search" ? Tool::Search : Tool::TestLine;
    } else if (arg == "--from") {
      a.fromEcr = value();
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
      till::TParamList params;
      params.Add(arg);
      const till::TParItem& item = params.Items().front();
      if (item.Name == "Q" && (arg[0] == '-' || arg[0] == '/') && arg.find(':') != std::string::npos) {
        a.closePassword = item.Value;
      } else {
        Fail("unknown option " + arg + " (see --help)");
      }
    }
  }
  for (const std::string& option : a.toolOptions) {
    const bool searchOption = option == "--from" || option == "--to" || option == "--speeds";
    if ((a.tool == Tool::Search) != searchOption || a.tool == Tool::None) {
      Fail(option + " does not apply here (see --help)");
    }
  }
  if (a.tool == Tool::Search && a.overrides.Speed) Fail("search takes --speeds, not --speed");
  if (a.tool != Tool::None && a.overrides.TcpPort) Fail("--tcp-port does not apply to the tools");
  if (a.tool != Tool::None && a.closePassword) Fail("-Q does not apply to the tools");
  if (a.status && (a.tool != Tool::None || a.closePassword)) Fail("status takes no other command");
  if (a.tool == Tool::TestLine && !a.testEcr) Fail("test-line needs --ecr N");
  if (a.home.empty()) a.home = till::ExecutableFolder();
  return a;
}

int RemoteClose(const till::HubPaths& paths, const std::string& password) {
  const auto answer = till::TSelfMessenger::Post(paths.Socket(), till::kMsgRemoteClose, password);
  if (!answer) {
    std::cerr << "tillhubd: no copy is running on " << paths.Home.string() << "\n";
    return 1;
  }
  if (*answer != std::string(1, '\1')) {
    std::cerr << "tillhubd: wrong password; the running copy keeps running\n";
    return 1;
  }
  std::cout << "tillhubd: the running copy is closing\n";
  return 0;
}

int Status(const till::HubPaths& paths) {
  const auto report = till::TSelfMessenger::Post(paths.Socket(), till::kMsgStatus, {});
  if (!report) {
    std::cerr << "tillhubd: no copy is running on " << paths.Home.string() << "\n";
    return 1;
  }
  std::cout << *report;
  if (!report->empty() && report->back() != '\n') std::cout << "\n";
  return 0;
}


}  // namespace

int main(int argc, char** argv) {
  const Args args = Parse(argc, argv);
  till::HubPaths paths{args.home, "tillhubd"};
  if (args.closePassword) return RemoteClose(paths, *args.closePassword);
  if (args.status) return Status(paths);
  if (args.tool != Tool::None) return RunTool(args, paths);

  till::OpenLogAt(paths.Home, paths.ExeName);
  till::InstanceLock lock;
  try {
    if (!lock.Acquire(paths.Lock())) {
      std::cerr << "tillhubd: another copy is already running on " << paths.Home.string() << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "tillhubd: " << e.what() << "\n";
    return 1;
  }

  // SIGTERM and SIGINT arrive as readable events of the main loop.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts: all inherit it
  const int sigFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (sigFd < 0) {
    std::cerr << "tillhubd: signalfd: " << std::strerror(errno) << "\n";
    return 1;
  }

  try {
    till::Reactor reactor;
    till::THub hub(reactor, paths, args.overrides);
    till::TSelfMessenger messenger;
    messenger.Listen(paths.Socket());

    auto close = [&] {
      hub.Close();
      reactor.Stop();
    };
    reactor.Add(sigFd, true, false, [&](short) {
      signalfd_siginfo info{};
      while (read(sigFd, &info, sizeof info) == sizeof info) {
      }
      close();
    });
    reactor.Add(messenger.Fd(), true, false, [&](short) {
      messenger.ServeOne([&](int msgId, const std::string& text) -> std::string {
        if (msgId == till::kMsgStatus) return hub.Monitor().RenderText();
        if (msgId != till::kMsgRemoteClose || !hub.CheckAdminPassword(text)) {
          return std::string(1, '\0');
        }
        reactor.Post(close);
        return std::string(1, '\1');
      });
    });

    try {
      hub.Start();
    } catch (const std::exception& e) {
      std::cerr << "tillhubd: " << e.what() << "\n";
      till::LogException("tillhubd.Start", e);
      return 1;
    }
    std::cout << hub.Title() << " started on " << hub.DevicePath() << ", TCP port "
              << hub.TcpPort() << std::endl;
    reactor.Run();
  } catch (const std::exception& e) {
    std::cerr << "tillhubd: " << e.what() << "\n";
    till::LogException("tillhubd", e);
    return 1;
  }
  till::CloseLog();
  return 0;
}
