// tillhub: the ECR server with its tray menu, status window and dialogs. The server core runs
// in the reactor thread as in tillhubd; the Qt main thread asks it to start, stop and close.
#include <QApplication>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/log_file.h"
#include "server/gui/hub_dialogs.h"
#include "server/gui/main_window.h"
#include "server/gui/qt_message_box.h"
#include "server/gui/screenshots.h"
#include "server/requests/reactor.h"
#include "server/shell/hub.h"
#include "server/shell/instance_lock.h"
#include "server/shell/instance_messenger.h"
#include "tillhubd_args.h"

namespace {

constexpr const char* kUsageHead =
    "Usage: tillhub [--home DIR] [--device PATH] [--speed BAUD] [--tcp-port N] [--trace]\n"
    "       tillhub [--home DIR] -Q[:PASSWORD]\n"
    "       tillhub [--home DIR] passwords [--admin] [--set N]... [--listener]\n"
    "       tillhub [--home DIR] status\n"
    "       tillhub [--home DIR] search | test-line ...   (as tillhubd --help shows)\n"
    "\n"
    "Tillhub, the ECR server with its tray menu: serves the ECRs on one serial line to TCP\n"
    "clients, starts serving at once, and is stopped, set up and closed from the menu of its\n"
    "tray icon (or of a small window where the desktop has no tray).\n"
    "\n";

const std::string kUsage =
    std::string(kUsageHead) + kServerOptionsUsage +
    "  status          print what the copy running on this home shows in its status window\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "The interface language is read at start from tillhub.<LNG> beside the executable\n"
    "(tillhub.BGR, tillhub.ENU), as chosen under Language in the menu.\n";

// Runs the reactor in its own thread and ends it, however main() is left.
class LoopThread {
 public:
  explicit LoopThread(till::hub::Reactor& reactor) : reactor_(reactor) {
    thread_ = std::thread([this] { reactor_.Run(); });
  }
  ~LoopThread() {
    reactor_.Stop();
    thread_.join();
  }
  LoopThread(const LoopThread&) = delete;
  LoopThread& operator=(const LoopThread&) = delete;

 private:
  till::hub::Reactor& reactor_;
  std::thread thread_;
};

// The hidden option --screenshots DIR is taken out before the servers' common options.
std::optional<QString> TakeScreenshotOption(std::vector<char*>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (std::strcmp(args[i], "--screenshots") != 0) continue;
    if (i + 1 >= args.size()) Fail("--screenshots needs a value");
    const QString dir = QString::fromLocal8Bit(args[i + 1]);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return dir;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  ProgramName() = "tillhub";
  std::vector<char*> argList(argv, argv + argc);
  const std::optional<QString> screenshots = TakeScreenshotOption(argList);
  const Args args = ParseArgs(static_cast<int>(argList.size()), argList.data(), kUsage.c_str());
  till::hub::HubPaths paths{args.home, "tillhub"};
  if (args.closePassword || args.closeFromStdin) return RemoteClose(paths, args.closePassword);
  if (args.status) return Status(paths);
  if (args.passwords) return Passwords(args, paths);
  if (args.tool != Tool::None) return RunTool(args, paths);

  // SIGTERM and SIGINT close the program as a remote close does; blocked before any thread.
  const int sigFd = OpenStopSignals();
  if (sigFd < 0) return 1;

  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  till::hub::gui::InstallHubTranslator(app);
  till::hub::gui::QtMessageBox messageBox;
  till::InstallMessageBox(&messageBox);

  if (!OpenServerLog(paths)) return 1;
  till::hub::InstanceLock lock;
  // Another copy on this home keeps running; this one ends.
  if (!AcquireHomeLock(lock, paths)) return 1;

  int status = 0;
  try {
    till::hub::Reactor reactor;
    till::hub::THub hub(reactor, paths, args.overrides);
    till::hub::TSelfMessenger messenger;
    messenger.Listen(paths.Socket());
    till::hub::gui::TfmMain main(hub, reactor, paths);

    ServeStopSignals(reactor, sigFd, [&main] { main.PostRemoteClose(); });
    ServeSecondCopy(reactor, messenger, hub, [&main] { main.PostRemoteClose(); });
    LoopThread loop(reactor);

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &main, [&main] { main.FinishOnQuit(); });
    // Inside the event loop, so that a close asked for while the start's error box is open
    // ends the loop.
    QTimer::singleShot(0, &main, [&] {
      main.Run();
      if (!screenshots) return;
      if (till::hub::gui::TakeScreenshots(main, hub, reactor, *screenshots) != 0) status = 1;
      main.CloseProgram(true);
    });
    const int exitCode = app.exec();
    if (status == 0) status = exitCode;
    reactor.Remove(messenger.Fd());
    reactor.Remove(sigFd);
  } catch (const std::exception& e) {
    std::cerr << "tillhub: " << e.what() << "\n";
    till::LogException("tillhub", e);
    return 1;
  }
  till::CloseLog();
  return status;
}
