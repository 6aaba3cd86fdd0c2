// tillhub-bridge: publishes what Tillhub's ECRs report while they sell to an MQTT broker,
// through an on-disk queue, until SIGTERM or SIGINT.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "bridge/bridge_config.h"
#include "bridge/bridge_log.h"
#include "bridge/bridge_paths.h"
#include "bridge/bridge_status.h"
#include "bridge/broker_client.h"
#include "bridge/config_check.h"
#include "bridge/event_queue.h"
#include "bridge/hub_listener.h"
#include "bridge/publisher.h"
#include "bridge/wake_event.h"
#include "common/credentials/credential_protector.h"
#include "common/ini_file.h"
#include "common/log_file.h"
#include "common/version.h"
#include "server/shell/instance_lock.h"

namespace {

// Printed by --help; argument errors only point to it, through Usage.
constexpr const char* kUsage =
    "Usage: tillhub-bridge [--home DIR] [--config FILE]\n"
    "       tillhub-bridge [--home DIR] [--config FILE] --check-config\n"
    "       tillhub-bridge [--home DIR] status\n"
    "       tillhub-bridge [--home DIR] protect < secret\n"
    "\n"
    "Listens to Tillhub's ECRs as a SET 254 listener and publishes every event as a JSON\n"
    "document (QoS 1) to tillhub/<shop>/<ecr>/<kind> on an MQTT broker. Events wait in an\n"
    "on-disk queue until the broker has acknowledged them, so a broker that is away or a\n"
    "restart of the bridge loses none.\n"
    "\n"
    "  --home DIR      keep the INI, queue, log, lock and key file in DIR\n"
    "                  (default: the folder of the executable)\n"
    "  --config FILE   read the settings from FILE instead of DIR/tillhub-bridge.INI\n"
    "  --check-config  read the settings, then try the queue, Tillhub (listener password) and\n"
    "                  the broker (TLS, user and password); one line per check, exit status 1\n"
    "                  when one fails\n"
    "  status          print whether the bridge runs on DIR, the queue length, the last event\n"
    "                  and the state of the broker and Tillhub connections\n"
    "  protect         read a password from stdin and print its protected form for the INI\n"
    "                  (ListenerPassword, Password); run it as the user the bridge runs as\n"
    "  --help          show this text\n"
    "  --version       show the version\n";

// Flags of the three one-shot commands, of which ParseArgs lets at most one through. home and
// config stay empty when not given, and main then picks the defaults.
struct Args {
  std::optional<std::filesystem::path> home;
  std::optional<std::filesystem::path> config;
  bool checkConfig = false;
  bool status = false;
  bool protect = false;
};

// Every command-line error ends with status 2, as opposed to 1 for failures at run time.
[[noreturn]] void Usage(const std::string& text) {
  std::cerr << "tillhub-bridge: " << text << "\n"
            << "Try tillhub-bridge --help\n";
  std::exit(2);
}

// --help and --version exit at once, even if later arguments are bad. "status" and "protect" are
// bare words, not options.
Args ParseArgs(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (arg == "--version") {
      std::cout << "tillhub-bridge " << till::VersionNumber() << "\n";
      std::exit(0);
    } else if (arg == "--home") {
      args.home = value();
    } else if (arg == "--config") {
      args.config = value();
    } else if (arg == "--check-config") {
      args.checkConfig = true;
    } else if (arg == "status") {
      args.status = true;
    } else if (arg == "protect") {
      args.protect = true;
    } else {
      Usage("unknown argument \"" + arg + "\"");
    }
  }
  // The flags are counted as integers: status with protect gives 2 and is refused, while none of
  // them means the bridge itself runs.
  if (int(args.checkConfig) + int(args.status) + int(args.protect) > 1)
    Usage("--check-config, status and protect go alone");
  return args;
}

std::filesystem::path ExecutableFolder() {
  std::error_code ec;
  // /proc/self/exe is the Linux symlink to the running binary; when it cannot be read, the current
  // directory is used instead.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

int Protect(const till::bridge::BridgePaths& paths) {
  std::string secret;
  std::getline(std::cin, secret);
  // Only the first line of stdin is read. A trailing carriage return is dropped, so a secret piped
  // from a file with CRLF line endings gives the same result as one typed in.
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  if (secret.empty()) {
    std::cerr << "tillhub-bridge: no password on stdin\n";
    return 1;
  }
  // Protected with the key file of this home, the same key that LoadBridgeConfig is given below to
  // read the passwords back.
  till::CredentialProtector protector(paths.Key());
  std::cout << protector.Protect(secret) << "\n";
  return 0;
}

bool Running(const till::bridge::BridgePaths& paths) {
  till::hub::InstanceLock probe;
  try {
    // Running is judged from the lock: when this probe can take it, no bridge holds it. An error
    // while trying counts as not running.
    return !probe.Acquire(paths.Lock());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The queue holds sales, the key file opens the passwords: nothing the bridge makes is for others.
  umask(077);
  const Args args = ParseArgs(argc, argv);
  // --home wins over the executable folder. --config replaces only the INI path; the queue, key,
  // log and lock stay under the home.
  till::bridge::BridgePaths paths(args.home.value_or(ExecutableFolder()));
  if (args.config) paths.ini = *args.config;

  try {
    // protect and status run before the settings are read, so they work without an INI file.
    if (args.protect) return Protect(paths);
    if (args.status) {
      std::cout << till::bridge::StatusText(paths, Running(paths));
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "tillhub-bridge: " << e.what() << "\n";
    return 1;
  }

  till::bridge::BridgeConfig config;
  try {
    // A missing INI gets its own message before IniFile is used. Every settings error is printed
    // with the file name and ends with status 1.
    if (!std::filesystem::exists(paths.ini))
      throw till::bridge::ConfigError("no settings file \"" + paths.ini.string() + "\"");
    till::IniFile ini(paths.ini);
    ini.Load();
    config = till::bridge::LoadBridgeConfig(ini, till::CredentialProtector(paths.Key()));
  } catch (const std::exception& e) {
    std::cerr << "tillhub-bridge: " << paths.ini.string() << ": " << e.what() << "\n";
    return 1;
  }

  till::bridge::MosquittoLibrary mosquitto;
  // --check-config returns before the log is opened and before the instance lock is taken, so a
  // check neither writes the log nor clashes with a bridge already running on this home.
  if (args.checkConfig) return till::bridge::CheckConfig(config, paths, std::cout) ? 0 : 1;

  till::SetLogLocation(paths.home, "tillhub-bridge");
  till::OpenLog();
  till::hub::InstanceLock lock;
  try {
    // A second bridge on the same home is refused with status 1.
    if (!lock.Acquire(paths.Lock())) {
      std::cerr << "tillhub-bridge: another copy runs on " << paths.home.string() << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "tillhub-bridge: " << e.what() << "\n";
    return 1;
  }

  // SIGTERM and SIGINT are taken by sigwait below; every thread inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Set by a worker thread that failed; it turns the exit status into 1, although the shutdown
  // below runs as it does for an outside signal.
  std::atomic<bool> failed{false};
  try {
    // One WakeEvent is shared by the listener and the publisher, which both work on the same queue
    // path.
    till::bridge::WakeEvent stored;
    till::bridge::HubListener hub(
        {config.hubHost, config.hubPort, config.listenerPassword, config.ecrs, config.queueLimit},
        paths.Queue(), stored);
    till::bridge::Publisher::Options publisherOptions;
    publisherOptions.broker = config.broker;
    publisherOptions.document.topicPrefix = config.topicPrefix;
    publisherOptions.document.shop = config.shop;
    publisherOptions.document.codePage = config.codePage;
    till::bridge::Publisher publisher(publisherOptions, paths.Queue(), stored);

    // A thread that fails for good stops the whole program.
    auto guarded = [&](const char* name, auto body) {
      // name and body are copied into the thread, while failed is taken by reference. failed lives
      // in main outside the try block, so it outlives both threads.
      return std::thread([&failed, name, body] {
        try {
          body();
        } catch (const std::exception& e) {
          till::bridge::BridgeLog(std::string(name) + " stopped: " + e.what());
          failed = true;
          // Raising SIGTERM at its own process wakes the sigwait in main, so a failed thread leads
          // to the same orderly stop as an outside signal.
          kill(getpid(), SIGTERM);
        }
      });
    };
    std::thread publisherThread = guarded("Publisher", [&] { publisher.Run(); });
    std::thread hubThread = guarded("Tillhub listener", [&] { hub.Run(); });
    till::bridge::BridgeLog("tillhub-bridge " + till::VersionNumber() + " started for shop " + config.shop +
                            ", queue " + paths.Queue().string());

    int sig = 0;
    sigwait(&stopSignals, &sig);
    till::bridge::BridgeLog(std::string("Stopping (") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ")");
    // The Tillhub listener is stopped and joined before the publisher is stopped, and both threads
    // end before hub and publisher go out of scope.
    hub.Stop();
    hubThread.join();
    publisher.Stop();
    publisherThread.join();
  } catch (const std::exception& e) {
    std::cerr << "tillhub-bridge: " << e.what() << "\n";
    till::LogException("tillhub-bridge", e);
    return 1;
  }
  till::bridge::BridgeLog("Stopped");
  till::CloseLog();
  // 1 when a thread stopped on an exception, 0 after a plain signal.
  return failed ? 1 : 0;
}
