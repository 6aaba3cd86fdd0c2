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

namespace {

constexpr const char* kUsage =
    "Usage: tillhubd [--home DIR] [--device PATH] [--speed BAUD] [--tcp-port N] [--trace]\n"
    "       tillhubd [--home DIR] -Q:PASSWORD\n"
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

enum class Tool { None, Search, TestLine };

struct Args {
  std::filesystem::path home;
  till::THub::Overrides overrides;
  std::optional<std::string> closePassword;
  Tool tool = Tool::None;
  std::string fromEcr = till::kDefaultFromEcr;
  std::string toEcr = till::kDefaultToEcr;
  std::optional<std::string> speeds;
  std::optional<std::string> testEcr;
  uint32_t count = 0;
  std::vector<std::string> toolOptions;  // seen, to refuse those of the other mode
};

[[noreturn]] void Fail(const std::string& text) {
  std::cerr << "tillhubd: " << text << "\n";
  std::exit(2);
}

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
  if (*answer != 1) {
    std::cerr << "tillhubd: wrong password; the running copy keeps running\n";
    return 1;
  }
  std::cout << "tillhubd: the running copy is closing\n";
  return 0;
}


// ---- The service tools: search and line test, on the line of this home's settings. ----

struct LineSetup {
  std::string portName;
  std::string device;
  uint32_t speed = 4800;
};

// Where and how this home's server would open its line, with the command line's overrides.
LineSetup ReadLineSetup(const till::HubPaths& paths, const Args& args) {
  till::ServerSettings settings;
  if (std::filesystem::exists(paths.Settings())) {
    till::TCodeStru file(paths.Settings(), settings);
    file.Load();
  }
  till::IniFile ini(paths.Ini());
  ini.Load();
  const till::HubOptions options = till::ReadHubIni(ini);
  LineSetup line;
  line.portName = settings.PortName.Get();
  line.device = till::DevicePathFor(line.portName,
                                    args.overrides.Device.empty() ? options.Device : args.overrides.Device);
  const uint16_t speed = settings.Speed;
  line.speed = args.overrides.Speed ? args.overrides.Speed : speed;
  return line;
}

// SIGINT and SIGTERM stay pending for every thread, so that the main thread takes them in turn.
sigset_t BlockStopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

bool StopSignalled(const sigset_t& signals, int waitMs) {
  const timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  return sigtimedwait(&signals, nullptr, &wait) > 0;
}

std::vector<std::string> SearchSpeeds(const std::optional<std::string>& list) {
  std::vector<std::string> speeds;
  if (!list) {
    for (const till::SpeedChoice& choice : till::kSearchSpeeds) {
      if (choice.ticked) speeds.push_back(std::to_string(choice.speed));
    }
    return speeds;
  }
  std::stringstream items(*list);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.empty()) continue;
    bool offered = false;
    for (const till::SpeedChoice& choice : till::kSearchSpeeds) {
      offered = offered || std::to_string(choice.speed) == item;
    }
    if (!offered) Fail("invalid value for --speeds: " + item);
    speeds.push_back(item);
  }
  return speeds;
}

// Prints the thread's messages as they come; remembers whether one reported an exception.
class TerminalSearchWindow : public till::TSearchWindow {
 public:
  explicit TerminalSearchWindow(till::TSearchEngine& engine) : engine_(engine) {}
  void MessagePosted() override {
    std::string text;
    while (engine_.TakeMessage(text)) {
      if (text.rfind("Exception !", 0) == 0) failed_ = true;
      std::cout << text << std::endl;
    }
  }
  bool Failed() const { return failed_; }

 private:
  till::TSearchEngine& engine_;
  std::atomic<bool> failed_{false};
};

int RunSearch(const Args& args, const LineSetup& line, const sigset_t& signals) {
  const std::vector<std::string> speeds = SearchSpeeds(args.speeds);
  if (const auto error = till::CheckSearchOptions(args.fromEcr, args.toEcr, speeds.size())) {
    std::cerr << "tillhubd: " << error->Text << "\n";
    return 2;
  }
  till::TSearchEngine engine;
  TerminalSearchWindow window(engine);
  engine.SetWindow(&window);
  engine.SetPortName(line.portName);
  engine.SetDevicePath(line.device);
  engine.SetFirst(*till::EcrNumberFromText(args.fromEcr));
  engine.SetLast(*till::EcrNumberFromText(args.toEcr));
  engine.SetFoundMark(till::TSearchEngine::kFoundMarkValue);
  engine.SetSpeeds(speeds);
  engine.SetPasses(1);
  if (args.overrides.Trace) {
    engine.SetLinkClass([] {
      auto link = std::make_unique<till::TSimpleComObject>();
      link->Trace = true;
      return link;
    });
  }
  std::cout << "Search for ECRs on " << line.portName << " (" << line.device << ")" << std::endl;
  engine.Start();
  while (engine.Running()) {
    if (StopSignalled(signals, 100)) engine.Terminate();
  }
  engine.Stop();

  const std::vector<till::TFoundEcr> found = engine.RefreshList();
  std::cout << "Discovered ECRs:" << (found.empty() ? " none" : "") << "\n";
  if (!found.empty()) {
    std::cout << "ECR  Speed  Mode    Ser.Num.\n";
    for (const till::TFoundEcr& ecr : found) {
      std::cout << std::setw(3) << ecr.EcrNo << "  " << std::setw(5) << ecr.Record.Speed << "  "
                << std::left << std::setw(6) << ecr.Record.Mode << std::right << "  "
                << ecr.Record.SerNum << "\n";
    }
  }
  std::cout.flush();
  return window.Failed() ? 1 : 0;
}

void PrintCounters(const till::TTestCounters& c) {
  std::cout << "Sended blocks:       " << c.SentBlocks << "\n"
            << "Received blocks:     " << c.ReceivedBlocks << "\n"
            << "CRC errors:          " << c.CrcErrors << "\n"
            << "Byte timeout errors: " << c.ByteTimeOuts << "\n"
            << "Timeout errors:      " << c.TimeOuts << std::endl;
}

int RunTestLine(const Args& args, const LineSetup& line, const sigset_t& signals) {
  const std::optional<int> ecrNo = till::EcrNumberFromText(*args.testEcr);
  if (!ecrNo) {
    std::cerr << "tillhubd: " << till::kBadTestEcr << "\n";
    return 2;
  }
  if (till::PreambleIndex(line.speed) < 0) Fail("invalid line speed " + std::to_string(line.speed));
  till::TSimpleComObject link;
  link.PortName = line.portName;
  link.DevicePath = line.device;
  link.Trace = args.overrides.Trace;
  link.OnCheckBlock = till::ShortBlockCheck();
  link.SetSpeed(line.speed);

  std::cout << "Test line: ECR " << *ecrNo << "\nport: " << line.portName << "  speed: " << line.speed
            << " (" << line.device << ")" << std::endl;
  till::TTestEngine engine(*ecrNo, &link);
  engine.Start(args.count);
  auto lastShown = std::chrono::steady_clock::now();
  while (engine.Running()) {
    if (StopSignalled(signals, 300)) {
      engine.Terminate();
    } else if (args.count == 0 && std::chrono::steady_clock::now() - lastShown >= std::chrono::seconds(1)) {
      const till::TTestCounters c = engine.Counters();
      std::cout << "sent " << c.SentBlocks << ", received " << c.ReceivedBlocks << ", CRC errors "
                << c.CrcErrors << ", byte timeouts " << c.ByteTimeOuts << ", timeouts " << c.TimeOuts
                << std::endl;
      lastShown = std::chrono::steady_clock::now();
    }
  }
  engine.Stop();
  PrintCounters(engine.Counters());
  if (!engine.Error().empty()) {
    std::cerr << "tillhubd: " << engine.Error() << "\n";
    return 1;
  }
  return 0;
}

int RunTool(const Args& args, const till::HubPaths& paths) {
  // The line belongs to a running server; holding the lock also keeps one from starting.
  till::InstanceLock lock;
  try {
    if (!lock.Acquire(paths.Lock())) {
      std::cerr << "tillhubd: the server is running on " << paths.Home.string()
                << " and owns the line; stop it first\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "tillhubd: " << e.what() << "\n";
    return 1;
  }
  till::OpenLogAt(paths.Home, paths.ExeName);
  const sigset_t signals = BlockStopSignals();  // before any thread starts
  int result = 1;
  try {
    const LineSetup line = ReadLineSetup(paths, args);
    result = args.tool == Tool::Search ? RunSearch(args, line, signals)
                                       : RunTestLine(args, line, signals);
  } catch (const std::exception& e) {
    std::cerr << "tillhubd: " << e.what() << "\n";
  }
  till::CloseLog();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const Args args = Parse(argc, argv);
  till::HubPaths paths{args.home, "tillhubd"};
  if (args.closePassword) return RemoteClose(paths, *args.closePassword);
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
      messenger.ServeOne([&](int msgId, const std::string& text) -> uint8_t {
        if (msgId != till::kMsgRemoteClose || !hub.CheckAdminPassword(text)) return 0;
        reactor.Post(close);
        return 1;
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
