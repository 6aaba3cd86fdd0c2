/*
 * TfmMain drives the hub from a system tray icon or, when no tray is available or a window is
 * forced, from a TfmTrayWindow. The popup menu is built once from TTrayMenu's data. A 250 ms timer
 * has UpdateState reapply the item set for running or stopped, the icon and the hint. A chosen
 * item runs later through Choose, which checks again that it is enabled and asks for the password
 * where TTrayMenu wants it. Choose also counts the open dialog in dialogs_, so a tray click then
 * only raises it. Every close ends in ShutDown, after which closed_ turns later calls away.
 */
#include "server/gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "common/log_file.h"
#include "common/message_box.h"
#include "server/dialogs/language_selection.h"
#include "server/gui/access_dialog.h"
#include "server/gui/flag_pictures.h"
#include "server/gui/hub_dialogs.h"
#include "server/gui/hub_texts.h"
#include "server/gui/language_dialog.h"
#include "server/gui/password_dialog.h"
#include "server/gui/status_window.h"
#include "server/gui/tray_pictures.h"
#include "server/gui/tray_popup_menu.h"
#include "server/gui/tray_window.h"
#include "server/requests/reactor.h"
#include "server/shell/access_setup.h"
#include "server/shell/hub.h"

namespace till::hub::gui {
namespace {

// Translates in the TfmMain context, where kCaptions and kStates register the texts.
QString Tr(const std::string& text) { return QCoreApplication::translate("TfmMain", text.c_str()); }

[[maybe_unused]] const char* const kCaptions[] = {
    QT_TRANSLATE_NOOP("TfmMain", "&Access"),
    QT_TRANSLATE_NOOP("TfmMain", "S&ettings"),
    QT_TRANSLATE_NOOP("TfmMain", "&Search for ECRs"),
    QT_TRANSLATE_NOOP("TfmMain", "&Test line"),
    QT_TRANSLATE_NOOP("TfmMain", "La&nguage"),
    QT_TRANSLATE_NOOP("TfmMain", "S&tatus"),
    QT_TRANSLATE_NOOP("TfmMain", "&Help"),
    QT_TRANSLATE_NOOP("TfmMain", "&Start"),
    QT_TRANSLATE_NOOP("TfmMain", "&Stop"),
    QT_TRANSLATE_NOOP("TfmMain", "E&xit"),
};

// Counts the server's own dialogs while one is open, so a tray click only raises it.
class DialogScope {
 public:
  explicit DialogScope(int& count) : count_(count) { ++count_; }
  ~DialogScope() { --count_; }
  DialogScope(const DialogScope&) = delete;
  DialogScope& operator=(const DialogScope&) = delete;

 private:
  int& count_;
};

// Read under the hub's TableLock.
std::string AdminPassword(THub& hub) {
  std::lock_guard guard(hub.State().TableLock);
  return hub.Settings().AdminPassword.Get();
}

// Reads the saved language each time, so after the language dialog the Language item shows the
// newly chosen flag, drawn at menu-icon size.
QPixmap LanguageFlag() {
  const TLanguageSelection languages(HubExecutable(), TLanguageSelection::DefaultSettingsFile());
  return FlagPicture(languages.ActiveFlag(), QSize(16, 11));
}

}  // namespace

TfmMain::TfmMain(THub& hub, Reactor& reactor, const HubPaths& paths, bool forceWindow)
    : hub_(hub),
      reactor_(reactor),
      paths_(paths),
      settingsFile_(paths.Settings(), hub.Settings()),
      prompt_([this](const std::string& expected) {
        // The password dialog counts as one of the server's dialogs while it is open.
        DialogScope scope(dialogs_);
        TfmPassword dialog(expected, hub_.CodeTableIndex(), DialogParent());
        return dialog.exec() == QDialog::Accepted;
      }),
      menu_(std::make_unique<TTrayPopupMenu>()) {
  Quit = [] { QCoreApplication::quit(); };
  menu_->setObjectName(QStringLiteral("PopupMenu"));
  // Items(false) gives only the order and names here; UpdateState then sets the texts and enabled
  // states for the real state.
  for (const TTrayMenuItem& item : TTrayMenu::Items(false)) {
    if (item.Separator) {
      menu_->addSeparator();
      continue;
    }
    QAction* action = menu_->addAction(Tr(item.Caption));
    action->setObjectName(QString::fromStdString(item.Name));
    const TTrayItemId id = item.Id;
    connect(action, &QAction::triggered, this, [this, id] {
      // The action runs after the menu has closed, outside its own event handling.
      QTimer::singleShot(0, this, [this, id] { Choose(id); });
    });
    actions_[id] = action;
  }
  // The Language item's tag takes no strip picture, so its flag is set here and again after each
  // language change.
  actions_[miLanguage]->setIcon(LanguageFlag());

  if (!forceWindow && QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(this);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // While a dialog is open, every kind of click only raises it.
      if (dialogs_ > 0) return BringToFront();
      if (reason == QSystemTrayIcon::DoubleClick) return ShowStatus();
      if (reason == QSystemTrayIcon::Context || reason == QSystemTrayIcon::Trigger) {
        menu_->popup(QCursor::pos());
      }
    });
  } else {
    // The window has no Qt parent; the destructor deletes it.
    window_ = new TfmTrayWindow(menu_.get());
    connect(window_, &TfmTrayWindow::DoubleClicked, this, [this] {
      if (dialogs_ > 0) return BringToFront();
      ShowStatus();
    });
  }
  // The display name titles the message boxes of ShowWarning and AskYesNo.
  SetApplicationTitle(hub_.Title());
  QApplication::setApplicationDisplayName(QString::fromStdString(hub_.Title()));

  stateTimer_ = new QTimer(this);
  stateTimer_->setInterval(250);
  connect(stateTimer_, &QTimer::timeout, this, &TfmMain::UpdateState);
  // Run once now, so texts, states and icon are set before anything is shown.
  UpdateState();
}

TfmMain::~TfmMain() {
  // window_ and status_ are made without a parent, so they are deleted here; the tray icon and
  // timer are children of this object.
  delete window_;
  delete status_;
}

QMenu* TfmMain::PopupMenu() const { return menu_.get(); }

QAction* TfmMain::MenuItem(TTrayItemId id) const { return actions_.at(id); }

// Null in tray mode, so the dialogs open as top-level windows.
QWidget* TfmMain::DialogParent() const { return window_; }

void TfmMain::Run() {
  if (tray_) tray_->show();
  if (window_) window_->show();
  // The server starts after the icon is shown, so a start failure appears with the tray already in
  // place.
  stateTimer_->start();
  StartServer();
}

void TfmMain::UpdateState() {
  const bool running = hub_.Running();
  icon_ = TTrayMenu::Icon(running, hub_.PortLost());
  for (const TTrayMenuItem& item : TTrayMenu::Items(running)) {
    if (item.Separator) continue;
    QAction* action = actions_.at(item.Id);
    action->setText(Tr(item.Caption));
    action->setEnabled(item.Enabled);
    const int picture = TTrayMenu::PictureIndex(item.Tag);
    // Tags with no strip picture (none, or the language flag) keep their current icon.
    if (picture >= 0) action->setIcon(MenuPicture(picture));
  }
  const QIcon icon = TrayIconPicture(icon_);
  const QString hint = QString::fromStdString(hub_.Title());
  if (tray_) {
    tray_->setIcon(icon);
    tray_->setToolTip(hint);
  }
  if (window_) {
    static const char* const kStates[] = {QT_TRANSLATE_NOOP("TfmMain", "Running"),
                                          QT_TRANSLATE_NOOP("TfmMain", "Stopped"),
                                          QT_TRANSLATE_NOOP("TfmMain", "Serial port lost")};
    // kStates follows TTrayIcon's values 0, 1 and 2.
    window_->SetState(icon, hint, Tr(kStates[icon_]));
  }
}

TfmEcrSrvStatus* TfmMain::StatusWindow() {
  // Made on first use and kept, so closing the status window only hides it.
  if (!status_) status_ = new TfmEcrSrvStatus(hub_.Monitor(), QString::fromStdString(hub_.Title()));
  return status_;
}

void TfmMain::ShowStatus() {
  TfmEcrSrvStatus* window = StatusWindow();
  window->show();
  window->raise();
  window->activateWindow();
}

void TfmMain::BringToFront() {
  // The open modal dialog, or else the fallback window; in tray mode with no modal dialog nothing
  // is raised.
  QWidget* front = QApplication::activeModalWidget();
  if (!front) front = window_;
  if (!front) return;
  front->showNormal();
  front->raise();
  front->activateWindow();
}

bool TfmMain::Authorized() {
  switch (prompt_.Ask(AdminPassword(hub_))) {
    case TAdminPrompt::prGranted: return true;
    // A password dialog that is already open is raised instead of opening a second one.
    case TAdminPrompt::prAlreadyOpen: BringToFront(); return false;
    case TAdminPrompt::prCancelled: return false;
  }
  return false;
}

void TfmMain::Choose(TTrayItemId id) {
  // A deferred choice can arrive after ShutDown.
  if (closed_) return;
  const bool running = hub_.Running();
  const TTrayMenuItem item = TTrayMenu::Item(id, running);
  if (!item.Enabled) return;  // the state changed while the menu was open
  // Exit is checked before the password because CloseProgram asks for it itself.
  if (id == miExit) return CloseProgram(false);
  if (item.NeedsPassword && !Authorized()) return;
  DialogScope scope(dialogs_);
  switch (id) {
    case miAccess: RunAccess(); break;
    case miSettings: ShowSettingsDialog(DialogParent(), hub_); break;
    case miSearchForEcrs: ShowSearchWindow(DialogParent(), hub_); break;
    case miTestLine: ShowTestWindow(DialogParent(), hub_); break;
    case miLanguage:
      ShowLanguageDialog(DialogParent());
      // Skipped if the program was shut down while the dialog was open.
      if (!closed_) actions_[miLanguage]->setIcon(LanguageFlag());
      break;
    case miStatus: ShowStatus(); break;
    case miHelp: OpenHelp(); break;
    case miStartStop:
      if (running) {
        StopServer();
      } else {
        StartServer();
      }
      break;
    case miExit: break;
  }
  // Refreshes the menu and icon at once instead of waiting for the timer.
  UpdateState();
}

bool TfmMain::StartServer() {
  try {
    reactor_.Invoke([this] { hub_.Start(); });
  } catch (const std::exception& e) {
    // The log keeps the English text. The state is updated before the box so the icon already
    // shows the failure, and the box counts as an open dialog.
    LogException("TfmMain.Start", e);
    UpdateState();
    DialogScope scope(dialogs_);
    ShowMessageBox(HubErrorText(e.what()).toStdString(), mkError);
    return false;
  }
  UpdateState();
  return true;
}

void TfmMain::StopServer() {
  reactor_.Invoke([this] { hub_.Stop(); });
  UpdateState();
}

void TfmMain::RunAccess() {
  // TAccessSetup gets the settings, their lock, the code table index and settingsFile_.Save for
  // storing changes; the administrator password goes through Accept only after OK.
  TAccessSetup setup(hub_.Settings(), hub_.State().TableLock, hub_.CodeTableIndex(),
                     [this] { return settingsFile_.Save(); });
  TfmAccess dialog(setup, DialogParent());
  if (dialog.Run()) setup.Accept(dialog.eNewPW->text().toStdString());
}

void TfmMain::OpenHelp() { OpenHubHelp(); }

bool TfmMain::SaveSettings() {
  std::lock_guard guard(hub_.State().TableLock);
  return settingsFile_.Save();
}

void TfmMain::CloseProgram(bool remote) {
  if (closed_) return;
  // Settings are saved before the password is asked, so they are kept even when the close is
  // refused.
  SaveSettings();
  if (!remote && !Authorized()) return;
  ShutDown();
  // Quit runs only after ShutDown, so FinishOnQuit, if it follows, finds closed_ set and does
  // nothing.
  if (Quit) Quit();
}

void TfmMain::FinishOnQuit() {
  // A quit coming from elsewhere, such as the language dialog, closes without asking for the
  // password.
  if (closed_) return;
  SaveSettings();
  ShutDown();
}

void TfmMain::ShutDown() {
  // Set first, so queued choices and repeated closes return at once, and the stopped timer no
  // longer touches the hub.
  closed_ = true;
  stateTimer_->stop();
  reactor_.Invoke([this] { hub_.Close(); });
  if (tray_) tray_->hide();
  if (window_) window_->hide();
  if (status_) status_->hide();
}

void TfmMain::PostRemoteClose() {
  // Queued to this object, so the close runs later in its thread's event loop, with no password
  // asked.
  QMetaObject::invokeMethod(
      this, [this] { CloseProgram(true); }, Qt::QueuedConnection);
}

}  // namespace till::hub::gui
