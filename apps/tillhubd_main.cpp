// tillhubd: the ECR server without a user interface, in the foreground until SIGTERM or SIGINT.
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
#include "server/service/journal_log.h"
#include "server/settings/server_settings.h"
#include "server/settings/settings_file.h"
#include "server/shell/hub.h"
#include "server/shell/hub_ini.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"
#include "server/shell/param_list.h"
#include "tillhubd_args.h"
#include "tillhubd_service.h"

namespace {

// The first part of the usage text; the options shared with the tray program follow it, taken from
// kServerOptionsUsage.
constexpr const char* kUsageHead =
    "Usage: tillhubd [--home DIR] [--device PATH] [--speed BAUD] [--tcp-port N] [--trace]\n"
    "       tillhubd [--home DIR] -Q[:PASSWORD]\n"
    "       tillhubd [--home DIR] passwords [--admin] [--set N]... [--listener]\n"
    "       tillhubd [--home DIR] status\n"
    "       tillhubd [--home DIR] search [--device PATH] [--from N] [--to N] [--speeds LIST]\n"
    "       tillhubd [--home DIR] test-line --ecr N [--device PATH] [--speed BAUD] [--count N]\n"
    "\n"
    "Tillhub, the ECR server: serves the ECRs on one serial line to TCP clients.\n"
    "\n";

// Built once at static initialisation; it lives for the whole run, so the pointer main passes to
// ParseArgs stays valid.
const std::string kUsage =
    std::string(kUsageHead) + kServerOptionsUsage +
    "  status          print what the copy running on this home shows in its status window:\n"
    "                  port, speed, TCP port, code table, priority, polling and served ECRs\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Service tools; they use the line themselves, so they refuse to run while the server\n"
    "runs on the same home. Ctrl+C (SIGINT) or SIGTERM stops them after the take in flight;\n"
    "they then print what they got so far and exit with 130 or 143 (0 when done, 1 when\n"
    "the line failed, 2 for a wrong command line).\n"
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

}  // namespace

int main(int argc, char** argv) {
  // ParseArgs itself exits on --help, --version or a usage error, so nothing below runs in those
  // cases.
  const Args args = ParseArgs(argc, argv, kUsage.c_str());
  till::hub::HubPaths paths{args.home, "tillhubd"};
  // Each client mode returns its own exit status before any server log, lock or signal setup. With
  // a bare -Q the password is empty here, and RemoteClose reads it from standard input.
  if (args.closePassword || args.closeFromStdin) return RemoteClose(paths, args.closePassword);
  if (args.status) return Status(paths);
  if (args.passwords) return Passwords(args, paths);
  if (args.tool != Tool::None) return RunTool(args, paths);

  // A log that cannot be created still lets the server start. Only a log path that is no regular
  // file stops it here.
  if (!ServerLogOpened(till::hub::StartServerLog(paths))) return 1;
  till::hub::InstanceLock lock;
  // The lock lives until main returns, so the tools and a second server both refuse this home for
  // the whole run.
  if (!AcquireHomeLock(lock, paths)) return 1;
  // SIGTERM and SIGINT arrive as readable events of the main loop.
  const int sigFd = OpenStopSignals();
  // This runs before the try block, where the hub and its threads are created, so every thread
  // inherits the blocked signals.
  if (sigFd < 0) return 1;

  try {
    // The objects are destroyed in reverse order. The service link goes first and cancels its
    // timers while the reactor still exists.
    till::hub::Reactor reactor;
    till::hub::THub hub(reactor, paths, args.overrides);
    till::hub::TSelfMessenger messenger;
    // Lets a second copy on this home ask for the status text or a close.
    messenger.Listen(paths.Socket());
    ServiceLink service(reactor, hub);

    // Captured by reference: the objects outlive reactor.Run. The order is to tell the service
    // manager of the stop, close the hub, then end the loop.
    auto close = [&] {
      service.Stopping();
      hub.Close();
      reactor.Stop();
    };
    ServeStopSignals(reactor, sigFd, close);
    // The close is posted, so it runs as its own step of the reactor loop rather than inside the
    // handler that answers the second copy.
    ServeSecondCopy(reactor, messenger, hub, [&] { reactor.Post(close); });

    try {
      // If the start fails, the reason goes to stderr and the log and the exit status is 1. The
      // objects are then destroyed as the return leaves the block.
      hub.Start();
    } catch (const std::exception& e) {
      std::cerr << "tillhubd: " << e.what() << "\n";
      till::LogException("tillhubd.Start", e);
      return 1;
    }
    // Printed only after Start, so the device and TCP port shown are the ones in use.
    std::cout << hub.Title() << " started on " << hub.DevicePath() << ", TCP port " << hub.TcpPort()
              << std::endl;
    // Readiness and the watchdog start only now, after the port and TCP server are up.
    service.Ready();
    // Blocks until close calls reactor.Stop.
    reactor.Run();
  } catch (const std::exception& e) {
    std::cerr << "tillhubd: " << e.what() << "\n";
    till::LogException("tillhubd", e);
    return 1;
  }
  // Reached after the objects of the try block are gone, so their last messages still reach the
  // log.
  till::CloseLog();
  return 0;
}
