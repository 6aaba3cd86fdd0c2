#include "server/gui/screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "common/log_file.h"
#include "server/gui/access_dialog.h"
#include "server/gui/hub_dialogs.h"
#include "server/gui/main_window.h"
#include "server/gui/password_dialog.h"
#include "server/gui/search_window.h"
#include "server/gui/status_window.h"
#include "server/gui/tray_window.h"
#include "server/requests/reactor.h"
#include "server/shell/access_setup.h"
#include "server/shell/hub.h"

namespace till::hub::gui {
namespace {

// Lets the event loop run for a while, or until the condition holds.
void Wait(int ms, const std::function<bool()>& done = {}) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms && !(done && done())) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

// Served ECRs that have all answered, so that the pictures show them at work.
bool ServedEcrs(THub& hub) {
  const auto grid = hub.Monitor().sgECRs();
  if (grid.size() < 2 || grid[1][0].empty()) return false;
  for (std::size_t r = 1; r < grid.size(); ++r)
    if (grid[r][2] == "Off") return false;
  return true;
}

class Shooter {
 public:
  explicit Shooter(const QString& folder) : dir_(folder) { dir_.mkpath(QStringLiteral(".")); }

  void Save(QWidget* widget, const QString& name) {
    if (!widget) {
      WriteLog("Screenshot " + name.toStdString() + ": no window");
      ++failed_;
      return;
    }
    const QString file = dir_.filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(file)) {
      WriteLog("Screenshot " + name.toStdString() + ": cannot write " + file.toStdString());
      ++failed_;
    }
  }

  void SaveShown(QWidget* widget, const QString& name) {
    widget->show();
    Wait(300);
    Save(widget, name);
  }

  // Runs a modal dialog of the menu and saves the one on top once it shows, then closes it;
  // prepare (a page to turn to, a search to start) runs first and the picture waits settleMs.
  void SaveModal(const QString& name, const std::function<void()>& open,
                 const std::function<void(QDialog*)>& prepare = {}, int settleMs = 400) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen) return;
      seen = true;
      if (prepare) prepare(dialog);
      QTimer::singleShot(settleMs, dialog, [this, dialog, name] {
        Save(dialog, name);
        dialog->reject();
      });
    });
    poll.start();
    open();
    if (!seen) Save(nullptr, name);
  }

  void SaveMenu(QMenu* menu, const QString& name) {
    menu->popup(QPoint(40, 40));
    Wait(300);
    Save(menu, name);
    menu->hide();
  }

  int Failed() const { return failed_; }

 private:
  QDir dir_;
  int failed_ = 0;
};

}  // namespace

int TakeScreenshots(TfmMain& main, THub& hub, Reactor& reactor, const QString& folder) {
  Shooter shots(folder);
  Wait(20000, [&] { return ServedEcrs(hub); });

  shots.SaveMenu(main.PopupMenu(), QStringLiteral("menu-running"));
  if (main.TrayWindow()) shots.SaveShown(main.TrayWindow(), QStringLiteral("tray-window"));

  TfmEcrSrvStatus* status = main.StatusWindow();
  status->show();
  Wait(2500);  // two refreshes: the modes and the SETs of the served ECRs
  shots.Save(status, QStringLiteral("status"));
  status->pcPages->setCurrentIndex(1);
  Wait(200);
  shots.Save(status, QStringLiteral("status-support"));
  status->hide();

  TfmPassword password("secret", hub.CodeTableIndex());
  shots.SaveShown(&password, QStringLiteral("password"));
  password.hide();
  {
    std::mutex scratchLock;
    ServerSettings scratch;  // the dialog applies nothing here
    TAccessSetup setup(scratch, scratchLock, hub.CodeTableIndex(), {});
    TfmAccess access(setup);
    shots.SaveShown(&access, QStringLiteral("access"));
    access.hide();
  }

  reactor.Invoke([&] { hub.Stop(); });
  main.UpdateState();
  shots.SaveMenu(main.PopupMenu(), QStringLiteral("menu-stopped"));
  status->show();
  Wait(300);
  shots.Save(status, QStringLiteral("status-stopped"));
  status->hide();

  shots.SaveModal(QStringLiteral("settings"), [&] { ShowSettingsDialog(nullptr, hub); });
  shots.SaveModal(
      QStringLiteral("settings-code-table"), [&] { ShowSettingsDialog(nullptr, hub); },
      [](QDialog* dialog) {
        if (auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("pcSettings")))
          pages->setCurrentIndex(pages->count() - 2);
      });
  shots.SaveModal(QStringLiteral("language"), [&] { ShowLanguageDialog(nullptr); });
  shots.SaveModal(QStringLiteral("search"), [&] { ShowSearchWindow(nullptr, hub); });
  // A search under way: the ECRs found so far and the log of the tries.
  shots.SaveModal(
      QStringLiteral("search-running"), [&] { ShowSearchWindow(nullptr, hub); },
      [](QDialog* dialog) {
        if (auto* search = qobject_cast<TfmSearch*>(dialog)) search->StartSearch();
      },
      5000);
  shots.SaveModal(QStringLiteral("test-line"), [&] { ShowTestWindow(nullptr, hub); });
  return shots.Failed();
}

}  // namespace till::hub::gui
