#pragma once
// TfmMain: the tray program's user interface over a running THub. It owns the tray icon (or
// the small window that stands in for it), the popup menu, the administrator prompt rule and
// the status window, and asks the hub, which lives in the reactor thread, to start, stop and
// close.
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

#include "server/dialogs/tray_menu.h"
#include "server/settings/settings_file.h"
#include "server/shell/admin_prompt.h"
#include "server/shell/hub_paths.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace till::hub {
class Reactor;
class THub;
}  // namespace till::hub

namespace till::hub::gui {

class TfmEcrSrvStatus;
class TfmTrayWindow;
class TTrayPopupMenu;

class TfmMain : public QObject {
  Q_OBJECT

 public:
  // forceWindow: use the small window even where a tray exists (tests).
  TfmMain(THub& hub, Reactor& reactor, const HubPaths& paths, bool forceWindow = false);
  ~TfmMain() override;

  // Shows the tray icon (or the window) and starts the server; a start failure is shown.
  void Run();

  QMenu* PopupMenu() const;
  QAction* MenuItem(TTrayItemId id) const;
  TfmTrayWindow* TrayWindow() const { return window_; }
  QSystemTrayIcon* TrayIcon() const { return tray_; }
  TTrayIcon IconIndex() const { return icon_; }
  TfmEcrSrvStatus* StatusWindow();  // made on first use, kept for the run

  // Redraws icon, hint and menu from the hub's state (also every 250 ms by itself).
  void UpdateState();

  // The menu's actions.
  void Choose(TTrayItemId id);
  bool StartServer();
  void StopServer();
  void ShowStatus();
  // The close sequence; remote: a confirmed remote close, without the password prompt.
  void CloseProgram(bool remote);
  // The messenger's remote close, from any thread.
  void PostRemoteClose();
  // When the application quits for another reason (the language dialog's restart): the
  // close sequence without a prompt, once.
  void FinishOnQuit();
  bool Closed() const { return closed_; }

  // What ends the program once the close sequence has run (tests record it instead).
  std::function<void()> Quit;

 private:
  bool Authorized();
  void BringToFront();
  void RunAccess();
  void OpenHelp();
  bool SaveSettings();
  void ShutDown();
  QWidget* DialogParent() const;

  THub& hub_;
  Reactor& reactor_;
  HubPaths paths_;
  TCodeStru settingsFile_;
  TAdminPrompt prompt_;
  int dialogs_ = 0;  // server dialogs open now
  bool closed_ = false;
  TTrayIcon icon_ = tiStopped;

  std::unique_ptr<TTrayPopupMenu> menu_;
  std::map<TTrayItemId, QAction*> actions_;
  QSystemTrayIcon* tray_ = nullptr;
  TfmTrayWindow* window_ = nullptr;
  QPointer<TfmEcrSrvStatus> status_;
  QTimer* stateTimer_ = nullptr;
};

}  // namespace till::hub::gui
