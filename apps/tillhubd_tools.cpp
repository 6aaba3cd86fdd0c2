// tillhubd's service tools: ECR search and line test on the line of this home's settings.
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

#include "common/ini_file.h"
#include "common/log_file.h"
#include "common/version.h"
#include "server/line/frames.h"
#include "server/line/search_engine.h"
#include "server/line/search_options.h"
#include "server/line/short_block_check.h"
#include "server/line/simple_com_object.h"
#include "server/line/test_engine.h"
#include "server/requests/reactor.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "server/shell/hub.h"
#include "server/shell/hub_ini.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"
#include "server/shell/param_list.h"
#include "tillhubd_args.h"

namespace {

// The default speed is always replaced by ReadLineSetup.
struct LineSetup {
  std::string portName;
  std::string device;
  uint32_t speed = 4800;
};

// Where and how this home's server would open its line, with the command line's overrides.
LineSetup ReadLineSetup(const till::hub::HubPaths& paths, const Args& args) {
  // Without a settings file, the ServerSettings defaults give the port name and speed.
  till::hub::ServerSettings settings;
  if (std::filesystem::exists(paths.Settings())) {
    till::hub::TCodeStru file(paths.Settings(), settings);
    file.Load();
  }
  till::IniFile ini(paths.Ini());
  ini.Load();
  const till::hub::HubOptions options = till::hub::ReadHubIni(ini);
  LineSetup line;
  line.portName = settings.PortName.Get();
  // A --device on the command line wins over the INI's Device. DevicePathFor then turns these into
  // a path; by the usage text, COMn means /dev/ttyS(n-1).
  line.device = till::hub::DevicePathFor(
      line.portName, args.overrides.Device.empty() ? options.Device : args.overrides.Device);
  const uint16_t speed = settings.Speed;
  // A speed override of 0 means none was given, so the settings' speed is used.
  line.speed = args.overrides.Speed ? args.overrides.Speed : speed;
  return line;
}

// SIGINT and SIGTERM stay pending for every thread, so that the main thread takes them in turn.
sigset_t BlockStopSignals() {
  // The stop signals are blocked so that they queue instead of ending the process; the returned
  // set is the one StopSignalled waits on.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  return signals;
}

// The stop signal that came within the wait; 0 for none.
int StopSignalled(const sigset_t& signals, int waitMs) {
  // For example, 300 ms gives {0 s, 300000000 ns} and 1500 ms gives {1 s, 500000000 ns}.
  const timespec wait{waitMs / 1000, static_cast<long>(waitMs % 1000) * 1000000L};
  // sigtimedwait returns -1 on timeout or interruption; both map to 0.
  const int signal = sigtimedwait(&signals, nullptr, &wait);
  return signal > 0 ? signal : 0;
}

// Only SIGINT or SIGTERM can arrive, since only they are in the waited set.
const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

// Without --speeds, this takes the ticked entries of kSearchSpeeds. With a list, each item must
// match an offered speed's decimal text exactly. Empty items are skipped, so "4800,,9600" gives
// two speeds. Duplicates and the given order are kept, and "9600 " with a space fails.
std::vector<std::string> SearchSpeeds(const std::optional<std::string>& list) {
  std::vector<std::string> speeds;
  if (!list) {
    for (const till::hub::SpeedChoice& choice : till::hub::kSearchSpeeds) {
      if (choice.ticked) speeds.push_back(std::to_string(choice.speed));
    }
    return speeds;
  }
  std::stringstream items(*list);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.empty()) continue;
    bool offered = false;
    for (const till::hub::SpeedChoice& choice : till::hub::kSearchSpeeds) {
      offered = offered || std::to_string(choice.speed) == item;
    }
    // Fail prints the message and exits with status 2.
    if (!offered) Fail("invalid value for --speeds: " + item);
    speeds.push_back(item);
  }
  return speeds;
}

// Prints the thread's messages as they come; remembers whether one reported an exception.
class TerminalSearchWindow : public till::hub::TSearchWindow {
 public:
  explicit TerminalSearchWindow(till::hub::TSearchEngine& engine) : engine_(engine) {}
  void MessagePosted() override {
    std::string text;
    // Drains every queued message on each call. failed_ is atomic and last_ is locked, because
    // Failed and Last are read from the main thread.
    while (engine_.TakeMessage(text)) {
      // rfind at position 0 tests whether the text starts with that prefix.
      if (text.rfind("Exception !", 0) == 0) failed_ = true;
      std::cout << text << std::endl;
      std::lock_guard guard(lastLock_);
      last_ = text;
    }
  }
  bool Failed() const { return failed_; }
  std::string Last() const {
    std::lock_guard guard(lastLock_);
    return last_;
  }

 private:
  till::hub::TSearchEngine& engine_;
  std::atomic<bool> failed_{false};
  mutable std::mutex lastLock_;
  std::string last_;
};

int RunSearch(const Args& args, const LineSetup& line, const sigset_t& signals) {
  const std::vector<std::string> speeds = SearchSpeeds(args.speeds);
  // A rejected number range or speed count exits with 2, like a usage error. Once the check
  // passes, the two dereferences below rely on both texts being valid numbers.
  if (const auto error = till::hub::CheckSearchOptions(args.fromEcr, args.toEcr, speeds.size())) {
    std::cerr << "tillhubd: " << error->Text << "\n";
    return 2;
  }
  till::hub::TSearchEngine engine;
  TerminalSearchWindow window(engine);
  engine.SetWindow(&window);
  engine.SetPortName(line.portName);
  engine.SetDevicePath(line.device);
  engine.SetFirst(*till::hub::EcrNumberFromText(args.fromEcr));
  engine.SetLast(*till::hub::EcrNumberFromText(args.toEcr));
  engine.SetFoundMark(till::hub::TSearchEngine::kFoundMarkValue);
  engine.SetSpeeds(speeds);
  engine.SetPasses(1);
  // With --trace, every link the engine creates writes its frames to the log; otherwise the
  // engine's own link class is used.
  if (args.overrides.Trace) {
    engine.SetLinkClass([] {
      auto link = std::make_unique<till::hub::TSimpleComObject>();
      link->Trace = true;
      return link;
    });
  }
  std::cout << "Search for ECRs on " << line.portName << " (" << line.device << ")" << std::endl;
  engine.Start();
  int stoppedBy = 0;
  while (engine.Running()) {
    // The loop checks for a signal every 100 ms. Only the first signal calls Terminate; later ones
    // are taken and ignored while the take in flight finishes.
    if (const int signal = StopSignalled(signals, 100); signal != 0 && stoppedBy == 0) {
      stoppedBy = signal;
      engine.Terminate();
    }
  }
  engine.Stop();

  const std::vector<till::hub::TFoundEcr> found = engine.RefreshList();
  std::cout << "Discovered ECRs:" << (found.empty() ? " none" : "") << "\n";
  if (!found.empty()) {
    std::cout << "ECR  Speed  Mode    Ser.Num.\n";
    for (const till::hub::TFoundEcr& ecr : found) {
      // ECR is right-aligned in 3 columns and speed in 5. Mode is left-aligned in 6, then
      // std::right is restored for the next row.
      std::cout << std::setw(3) << ecr.EcrNo << "  " << std::setw(5) << ecr.Record.Speed << "  " << std::left
                << std::setw(6) << ecr.Record.Mode << std::right << "  " << ecr.Record.SerNum << "\n";
    }
  }
  std::cout.flush();
  if (stoppedBy != 0) {
    // Cut short: the list holds only what was found before the stop.
    const std::string last = window.Last();
    std::cerr << "tillhubd: search stopped by " << SignalName(stoppedBy)
              << (last.empty() ? " before the first ECR was tried" : " after \"" + last + "\"") << "\n";
    // For example, SIGINT (2) gives 130 and SIGTERM (15) gives 143, as the usage text promises.
    return 128 + stoppedBy;
  }
  // Status 1 when any message reported an exception.
  return window.Failed() ? 1 : 0;
}

void PrintCounters(const till::hub::TTestCounters& c) {
  std::cout << "Sended blocks:       " << c.SentBlocks << "\n"
            << "Received blocks:     " << c.ReceivedBlocks << "\n"
            << "CRC errors:          " << c.CrcErrors << "\n"
            << "Byte timeout errors: " << c.ByteTimeOuts << "\n"
            << "Timeout errors:      " << c.TimeOuts << std::endl;
}

int RunTestLine(const Args& args, const LineSetup& line, const sigset_t& signals) {
  // A number the parser rejects exits with 2 and the kBadTestEcr text.
  const std::optional<int> ecrNo = till::hub::EcrNumberFromText(*args.testEcr);
  if (!ecrNo) {
    std::cerr << "tillhubd: " << till::hub::kBadTestEcr << "\n";
    return 2;
  }
  // A negative index means the speed is not one of the line speeds, for example a settings speed
  // outside the eight listed; Fail exits 2.
  if (till::hub::PreambleIndex(line.speed) < 0) Fail("invalid line speed " + std::to_string(line.speed));
  till::hub::TSimpleComObject link;
  link.PortName = line.portName;
  link.DevicePath = line.device;
  link.Trace = args.overrides.Trace;
  link.OnCheckBlock = till::hub::ShortBlockCheck();
  link.SetSpeed(line.speed);

  std::cout << "Test line: ECR " << *ecrNo << "\nport: " << line.portName << "  speed: " << line.speed << " ("
            << line.device << ")" << std::endl;
  till::hub::TTestEngine engine(*ecrNo, &link);
  engine.RealTime = true;
  // A count of 0 runs until a stop signal arrives.
  engine.Start(args.count);
  auto lastShown = std::chrono::steady_clock::now();
  int stoppedBy = 0;
  while (engine.Running()) {
    // The 300 ms wait also paces this loop. Each signal calls Terminate again, but only the first
    // is remembered for the exit status.
    if (const int signal = StopSignalled(signals, 300); signal != 0) {
      if (stoppedBy == 0) stoppedBy = signal;
      engine.Terminate();
    } else if (args.count == 0 && std::chrono::steady_clock::now() - lastShown >= std::chrono::seconds(1)) {
      const till::hub::TTestCounters c = engine.Counters();
      std::cout << "sent " << c.SentBlocks << ", received " << c.ReceivedBlocks << ", CRC errors "
                << c.CrcErrors << ", byte timeouts " << c.ByteTimeOuts << ", timeouts " << c.TimeOuts
                << std::endl;
      lastShown = std::chrono::steady_clock::now();
    }
  }
  engine.Stop();
  PrintCounters(engine.Counters());
  // A line error wins over a stop signal: the status is 1 even after a signal.
  if (!engine.Error().empty()) {
    std::cerr << "tillhubd: " << engine.Error() << "\n";
    return 1;
  }
  if (stoppedBy != 0) {
    std::cerr << "tillhubd: line test stopped by " << SignalName(stoppedBy) << " after "
              << engine.Counters().SentBlocks << " take frames\n";
    return 128 + stoppedBy;
  }
  return 0;
}

}  // namespace

// Acquire returns false when another process holds the lock, and throws on other failures. Both
// give exit status 1 before anything else is opened.
int RunTool(const Args& args, const till::hub::HubPaths& paths) {
  // The line belongs to a running server; holding the lock also keeps one from starting.
  till::hub::InstanceLock lock;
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
  // Logs to this home under the executable's name.
  till::OpenLogAt(paths.Home, paths.ExeName);
  const sigset_t signals = BlockStopSignals();  // before any thread starts
  // Stays 1 when reading the settings or running a tool throws.
  int result = 1;
  try {
    const LineSetup line = ReadLineSetup(paths, args);
    result = args.tool == Tool::Search ? RunSearch(args, line, signals) : RunTestLine(args, line, signals);
  } catch (const std::exception& e) {
    std::cerr << "tillhubd: " << e.what() << "\n";
  }
  // The lock is released only as the function returns, after the log is closed.
  till::CloseLog();
  return result;
}
