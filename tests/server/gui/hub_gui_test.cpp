// The tray program built offscreen over a real server on a simulated ECR line: the menu's
// items and enabled states while running and stopped, the icon on a lost port, the prompt
// rule, the access dialog, the status window with a served ECR and the remote close.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/message_box.h"
#include "server/gui/access_dialog.h"
#include "server/gui/hub_texts.h"
#include "server/gui/main_window.h"
#include "server/gui/password_dialog.h"
#include "server/gui/search_window.h"
#include "server/gui/settings_dialog.h"
#include "server/gui/status_window.h"
#include "server/gui/test_window.h"
#include "server/requests/reactor.h"
#include "server/shell/access_setup.h"
#include "server/shell/hub.h"
#include "sim/ecr_simulator.h"
#include "support/hub_client.h"
#include "support/temp_dir.h"

namespace till::hub::gui {
using namespace till::hub;
using namespace till::sim;
namespace {

void EnsureApplication() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "hub_gui_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Waits up to ten seconds unless a test passes another limit.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Records the message boxes instead of showing them.
struct RecordingBoxes : MessageBoxHelper {
  std::vector<std::string> texts;
  MessageResult Show(std::string_view text, int, MessageButtons, std::string_view) override {
    texts.emplace_back(text);
    return MessageResult::Ok;
  }
};

// One line per menu entry: object name, caption, enabled; "-" for a separator.
std::vector<std::string> Describe(QMenu* menu) {
  std::vector<std::string> lines;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      lines.push_back("-");
      continue;
    }
    // An action without an icon gets a " (no picture)" tail. The tests compare only a prefix of
    // each line, so that tail does not count there.
    lines.push_back(a->objectName().toStdString() + " " + a->text().toStdString() +
                    (a->isEnabled() ? "" : " (off)") + (a->icon().isNull() ? " (no picture)" : ""));
  }
  return lines;
}

class HubGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // Installed first, so a box raised while the hub starts is recorded rather than shown.
    InstallMessageBox(&boxes);
    // The simulator serves the line on a pseudo terminal in the temporary folder, which the hub
    // opens through the Device override.
    sim.OpenPty((home / "line").string());
    sim.AddEcr(1, 4711);
    sim.AddEcr(2, 4712);
    sim.Start();
    // A free TCP port, so the hub's listener does not clash with other programs.
    port = test::FreeTcpPort();
    HubOverrides overrides;
    overrides.Device = (home / "line").string();
    overrides.TcpPort = port;
    hub = std::make_unique<THub>(reactor, paths, overrides);
    // The reactor runs on its own thread for the whole test, while the GUI objects stay on the
    // test thread.
    loop = std::thread([this] { reactor.Run(); });
    main = std::make_unique<TfmMain>(*hub, reactor, paths, /*forceWindow=*/true);
    // Quit is replaced by a counter, so the close sequence does not end the test program.
    main->Quit = [this] { ++quits; };
    main->Run();
  }
  void TearDown() override {
    // The window goes first and the reactor thread is joined before the hub is destroyed. The box
    // helper is removed last, because the window and the hub may still raise boxes until then.
    main.reset();
    reactor.Stop();
    loop.join();
    hub.reset();
    InstallMessageBox(nullptr);
  }

  void SetAdminPassword(const std::string& pw) {
    // The settings are shared with the reactor thread, so the password is written under TableLock.
    std::lock_guard guard(hub->State().TableLock);
    hub->Settings().AdminPassword.Set(pw);
  }

  // Runs fn once the next modal dialog of the given kind shows.
  template <typename Dialog>
  void OnModal(std::function<void(Dialog*)> fn) {
    // Owned by the main window, so a timer that never finds its dialog is destroyed with the
    // window.
    auto* timer = new QTimer(main.get());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
      // The dialog's modal loop keeps this timer running. The first dialog of the wanted kind
      // stops it before fn runs, so fn opening more dialogs does not trigger it again.
      if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        fn(d);
      }
    });
    timer->start();
  }

  test::TempDir home;
  HubPaths paths{home.path(), "tillhub"};
  EcrSimulator sim;
  uint16_t port = 0;
  RecordingBoxes boxes;
  Reactor reactor;
  std::unique_ptr<THub> hub;
  std::thread loop;
  std::unique_ptr<TfmMain> main;
  int quits = 0;
};

TEST_F(HubGuiTest, MenuItemsAndEnabledStatesWhileRunningAndStopped) {
  // On failure, the first recorded box usually says why the start failed.
  ASSERT_TRUE(hub->Running()) << (boxes.texts.empty() ? "" : boxes.texts.front());
  EXPECT_EQ(main->IconIndex(), tiRunning);
  const std::vector<std::string> running = {"miAccess &Access (off)", "miSettings S&ettings (off)",
                                            "miSearchForEcrs &Search for ECRs (off)",
                                            "miTestLine &Test line (off)", "-",
                                            // Without a language file there is no flag to show.
                                            "miLanguage La&nguage (off)", "-", "miStatus S&tatus",
                                            "miHelp &Help", "-", "miStartStop &Stop", "miExit E&xit"};
  std::vector<std::string> shown = Describe(main->PopupMenu());
  ASSERT_EQ(shown.size(), running.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Only the expected prefix is compared, so the " (no picture)" tail on Language does not fail
    // the check.
    EXPECT_EQ(shown[i].substr(0, running[i].size()), running[i]) << i;
  }
  // Every item but the language has its picture.
  for (QAction* a : main->PopupMenu()->actions()) {
    if (!a->isSeparator() && a->objectName() != "miLanguage") {
      EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
  }

  // An empty administrator password: Stop runs at once.
  main->Choose(miStartStop);
  EXPECT_FALSE(hub->Running());
  EXPECT_EQ(main->IconIndex(), tiStopped);
  shown = Describe(main->PopupMenu());
  // clang-format off
  const std::vector<std::string> stopped = {
      "miAccess &Access", "miSettings S&ettings", "miSearchForEcrs &Search for ECRs",
      "miTestLine &Test line", "-", "miLanguage La&nguage", "-", "miStatus S&tatus",
      "miHelp &Help", "-", "miStartStop &Start", "miExit E&xit"};
  // clang-format on
  ASSERT_EQ(shown.size(), stopped.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].substr(0, stopped[i].size()), stopped[i]) << i;
    // Stopped: no entry may carry "(off)".
    EXPECT_EQ(shown[i].find("(off)"), std::string::npos) << shown[i];
  }

  // Starting again turns Settings off and changes the caption back to Stop.
  main->Choose(miStartStop);
  EXPECT_TRUE(hub->Running());
  EXPECT_FALSE(main->MenuItem(miSettings)->isEnabled());
  EXPECT_EQ(main->MenuItem(miStartStop)->text(), "&Stop");
}

TEST_F(HubGuiTest, LostPortShowsItsIconUntilTheLineIsBack) {
  ASSERT_TRUE(hub->Running());
  // Only an ECR in use keeps the poll thread reading, which notices the loss.
  test::HubClient client(port);
  // A request for SET 1 of ECR 1 must succeed with code 0 before the line is closed.
  const auto taken = client.Ask(1, 1, 1);
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->Code, 0);
  // Losing the line changes only the icon; the menu keeps its running state.
  sim.CloseLine();
  ASSERT_TRUE(ProcessUntil([&] { return main->IconIndex() == tiPortLost; }));
  EXPECT_FALSE(main->MenuItem(miAccess)->isEnabled());  // still running
  TfmEcrSrvStatus* status = main->StatusWindow();
  ASSERT_TRUE(ProcessUntil([&] {
    // UpdateView is called each round rather than waiting for the window's own timer, until the
    // serial port label turns red.
    status->UpdateView();
    return status->lblSerialPort->styleSheet().contains("red");
  }));
  // Once the line is back, the icon returns to tiRunning and the red is gone.
  sim.ReopenLine();
  ASSERT_TRUE(ProcessUntil([&] { return main->IconIndex() == tiRunning; }));
  status->UpdateView();
  EXPECT_FALSE(status->lblSerialPort->styleSheet().contains("red"));
}

TEST_F(HubGuiTest, StatusWindowSaysWhyTheServerStoppedAfterAFailedStart) {
  // The hub is stopped on the reactor thread, and the line is closed so the next start fails.
  reactor.Invoke([this] { hub->Stop(); });
  sim.CloseLine();
  // The failed start returns false and reports itself in exactly one box.
  EXPECT_FALSE(main->StartServer());
  ASSERT_EQ(boxes.texts.size(), 1u);
  TfmEcrSrvStatus* status = main->StatusWindow();
  status->UpdateView();
  EXPECT_EQ(status->lblSerialPort->text(), "");  // "Server STOPPED" is the caption column
  // While stopped, the reason appears in red in the speed label and names the device path; the
  // monitor text carries a "Start failed" line.
  const QString why = status->lblSpeed->text();
  EXPECT_TRUE(why.contains(QString::fromStdString((home / "line").string()))) << why.toStdString();
  EXPECT_TRUE(status->lblSpeed->styleSheet().contains("red"));
  EXPECT_NE(hub->Monitor().RenderText().find("Start failed\t: "), std::string::npos);

  // The next start that works clears it.
  sim.ReopenLine();
  // A start that works removes both the red label and the monitor's line.
  ASSERT_TRUE(main->StartServer());
  status->UpdateView();
  EXPECT_FALSE(status->lblSpeed->styleSheet().contains("red"));
  EXPECT_EQ(hub->Monitor().RenderText().find("Start failed"), std::string::npos);
}

TEST_F(HubGuiTest, PromptGuardsStopOneAtATime) {
  SetAdminPassword("pw");
  int nestedDialogs = 0;
  // Registered before Choose, because Choose blocks in the prompt's modal loop and the callback
  // has to run inside it.
  OnModal<TfmPassword>([&](TfmPassword* prompt) {
    // A second protected item while the prompt is open only raises it.
    main->Choose(miAccess);
    main->Choose(miExit);
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && qobject_cast<QDialog*>(w)) ++nestedDialogs;
    }
    // "PW" does not match "pw": the box is recorded, the edit is cleared, and the prompt stays
    // open for another try.
    prompt->ePassword->setText("PW");
    prompt->btnOK->click();  // wrong: stays open, the box is shown
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->ePassword->text(), "");
    prompt->ePassword->setText("pw");
    prompt->btnOK->click();
  });
  // Blocks until the callback has entered the right password, after which the hub stops. Neither
  // the Exit nor the Access chosen while the prompt was open ran.
  main->Choose(miStartStop);
  EXPECT_EQ(nestedDialogs, 1);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Incorrect Password"});
  EXPECT_FALSE(hub->Running());
  EXPECT_EQ(quits, 0);

  // Cancel ends the action.
  main->Choose(miStartStop);  // Start needs no password
  ASSERT_TRUE(hub->Running());
  // Cancel on the Exit prompt leaves the hub running and the window open.
  OnModal<TfmPassword>([](TfmPassword* prompt) { prompt->btnCancel->click(); });
  main->Choose(miExit);
  EXPECT_TRUE(hub->Running());
  EXPECT_FALSE(main->Closed());
}

TEST_F(HubGuiTest, AccessDialogAppliesSetPasswordsAndStoresTheAdministrator) {
  TAccessSetup setup(hub->Settings(), hub->State().TableLock, hub->CodeTableIndex(), {});
  TfmAccess dialog(setup);
  // Fifteen SET numbers, from "1" up to "254" at the last index.
  ASSERT_EQ(dialog.cbSetNo->count(), 15);
  EXPECT_EQ(dialog.cbSetNo->currentText(), "1");
  dialog.cbSetNo->setCurrentIndex(14);
  EXPECT_EQ(dialog.cbSetNo->currentText(), "254");
  // Thirteen characters are typed, but the stored password keeps only the first nine, "listener1".
  // SET 254 writes the listener position.
  dialog.eSetPW->setText("listener12345");
  dialog.BitBtnSetPWOK->click();
  {
    std::lock_guard guard(hub->State().TableLock);
    // Read under the lock because the reactor thread shares these settings.
    EXPECT_EQ(hub->Settings().SetPassword(kListenerPasswordPosition).Get(), "listener1");
  }
  dialog.cbSetNo->setCurrentIndex(2);
  EXPECT_EQ(dialog.eSetPW->text(), "");  // another SET empties the edit

  bool accepted = false;
  // Run is modal, so the mismatch and the retry happen inside its loop. "abc" against "abd"
  // records "Bad verification!" and keeps the dialog open; the matching pair closes it as
  // accepted.
  OnModal<TfmAccess>([&](TfmAccess* d) {
    d->eNewPW->setText("abc");
    d->eVerify->setText("abd");
    d->BitBtnOK->click();
    EXPECT_TRUE(d->isVisible());
    d->eVerify->setText("abc");
    d->BitBtnOK->click();
  });
  accepted = dialog.Run();
  EXPECT_TRUE(accepted);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Bad verification!"});
  // The new password edit keeps "abc" after the dialog has closed.
  EXPECT_EQ(dialog.eNewPW->text(), "abc");
}

TEST_F(HubGuiTest, StatusWindowShowsTheServedEcr) {
  ASSERT_TRUE(hub->Running());
  test::HubClient client(port);
  const auto taken = client.Ask(1, 1, 2);  // SET 1 of ECR 2
  ASSERT_TRUE(taken);
  ASSERT_EQ(taken->Code, 0);

  // Opening the status window starts its display timer, and hiding it stops the timer again.
  main->Choose(miStatus);
  TfmEcrSrvStatus* status = main->StatusWindow();
  ASSERT_TRUE(status->isVisible());
  EXPECT_TRUE(status->tmrDisplay->isActive());
  // The served row comes from state kept on the reactor thread, so the test polls until row 0
  // shows ECR 2 and the indicator is green.
  ASSERT_TRUE(ProcessUntil([&] {
    return status->sgECRs->item(0, 0) && status->sgECRs->item(0, 0)->text() == "2" &&
           status->IndicatorGreen();
  }));
  EXPECT_EQ(status->sgECRs->horizontalHeaderItem(3)->text(), "SET:ID");
  EXPECT_TRUE(status->sgECRs->item(0, 3)->text().startsWith("1:"));
  // Only the ECR in use gets a row; ECR 1, which is on the line but idle, is not listed.
  EXPECT_EQ(status->sgECRs->rowCount(), 1);
  EXPECT_EQ(status->LineShown(status->lblSerialPort),
            QString::fromStdString("Serial port:\t" + (home / "line").string()));
  EXPECT_EQ(status->LineShown(status->lblIPPort), "IP Port:\t" + QString::number(port));

  status->hide();
  EXPECT_FALSE(status->tmrDisplay->isActive());
}

TEST_F(HubGuiTest, RemoteCloseRunsTheCloseSequenceWithoutPrompt) {
  SetAdminPassword("pw");
  main->PostRemoteClose();  // as the messenger does, from the reactor thread
  // The request crosses to the GUI thread, so events are pumped until Quit has run once. No
  // password box appears, even though an administrator password is set.
  ASSERT_TRUE(ProcessUntil([&] { return quits == 1; }));
  EXPECT_TRUE(main->Closed());
  EXPECT_FALSE(hub->Running());
  EXPECT_TRUE(boxes.texts.empty());
}

// Each caption has an access key ("&" before a letter) and no key serves two captions.
void ExpectOwnKeys(const QStringList& captions) {
  QSet<QChar> keys;
  for (const QString& c : captions) {
    // "&&" stands for a literal ampersand and is removed first, so it is not taken as a key
    // marker.
    const QString plain = QString(c).replace("&&", "");
    const auto at = plain.indexOf('&');
    // A caption with no "&", or one that ends in "&", fails and ends this helper at once.
    ASSERT_GE(at, 0) << c.toStdString();
    ASSERT_LT(at + 1, plain.size()) << c.toStdString();
    // Keys compare in lower case, so "&Start" and "&search" would clash.
    const QChar key = plain.at(at + 1).toLower();
    EXPECT_FALSE(keys.contains(key)) << c.toStdString();
    keys.insert(key);
  }
}

// The Bulgarian file must reach every text the tray shows: a context or source that does not
// match the code leaves that text English.
TEST_F(HubGuiTest, TrayTextsComeOutInBulgarian) {
  const char* bin = std::getenv("TILL_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "run through ctest, which names the folder of tillhub.BGR";
  QTranslator bulgarian;
  ASSERT_TRUE(bulgarian.load(QString::fromLocal8Bit(bin) + "/tillhub.BGR"));
  QApplication::installTranslator(&bulgarian);
  // Removes the translator when the test leaves this scope, even after an early ASSERT, and before
  // the local translator is destroyed.
  struct Restore {
    QTranslator* t;
    ~Restore() { QApplication::removeTranslator(t); }
  } restore{&bulgarian};

  for (bool running : {true, false}) {
    // Choose brings the hub to the wanted state, and UpdateState refreshes the captions.
    if (hub->Running() != running) main->Choose(miStartStop);
    main->UpdateState();
    for (const TTrayMenuItem& item : TTrayMenu::Items(running)) {
      if (item.Separator) continue;
      // Each shown caption must differ from the model's English caption, which proves the
      // translation reached it.
      EXPECT_NE(main->MenuItem(item.Id)->text().toStdString(), item.Caption);
    }
  }
  EXPECT_EQ(main->MenuItem(miExit)->text(), QString::fromUtf8("И&зход"));

  TfmPassword prompt("x", hub->CodeTableIndex());
  EXPECT_EQ(prompt.btnCancel->text(), QString::fromUtf8("&Отказ"));
  TAccessSetup setup(hub->Settings(), hub->State().TableLock, hub->CodeTableIndex(), {});
  TfmAccess access(setup);
  EXPECT_EQ(access.BitBtnSetPWOK->text(), QString::fromUtf8("&Задай паролата на SET"));
  TfmEcrSrvStatus* status = main->StatusWindow();
  status->UpdateView();
  EXPECT_EQ(status->sgECRs->horizontalHeaderItem(0)->text(), QString::fromUtf8("Лог. №"));
  // The hub is left stopped after the loop above, so the status window shows its stopped caption
  // in place of the port.
  EXPECT_EQ(status->LineShown(status->lblSerialPort), QString::fromUtf8("Сървърът е СПРЯН"));
  EXPECT_TRUE(status->LineShown(status->lblLanguage).startsWith(QString::fromUtf8("Кодова таблица:")));

  // Every Bulgarian menu item and button has a key of its own in its menu or window.
  for (bool running : {true, false}) {
    // Both menus are checked, because the StartStop caption differs between them.
    if (hub->Running() != running) main->Choose(miStartStop);
    QStringList items;
    for (QAction* a : main->PopupMenu()->actions())
      if (!a->isSeparator()) items << a->text();
    SCOPED_TRACE(running ? "menu while running" : "menu while stopped");
    ExpectOwnKeys(items);
  }
  TfmSettings settings(*hub);
  TfmSearch search(*hub);
  TfmTest lineTest(*hub);
  for (QWidget* window : std::initializer_list<QWidget*>{&prompt, &access, &settings, &search, &lineTest}) {
    QStringList buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (!b->text().isEmpty()) buttons << b->text();
    SCOPED_TRACE(window->objectName().toStdString());
    // Each window must offer at least two captioned buttons, with keys unique within that window.
    ASSERT_GE(buttons.size(), 2);
    ExpectOwnKeys(buttons);
  }

  // The code tables and the failures of the line in the interface language.
  EXPECT_EQ(settings.lbCodeTables->item(0)->text(), QString::fromUtf8("Български"));
  EXPECT_EQ(settings.lbCodeTables->item(13)->text(), QString::fromUtf8("Турция"));
  // HubErrorText translates the known English patterns and keeps their variable parts, such as the
  // path and the system's message. Text that matches no pattern comes back unchanged.
  EXPECT_EQ(HubErrorText("Unable to open port /dev/ttyS1!"),
            QString::fromUtf8("Портът /dev/ttyS1 не може да се отвори!"));
  EXPECT_EQ(HubErrorText("Cannot use the settings file /x/tillhub.STG\r\nBind error: Address in use"),
            QString::fromUtf8("Файлът с настройки /x/tillhub.STG не може да се използва\r\nГрешка при "
                              "свързване към адреса: Address in use"));
  EXPECT_EQ(HubErrorText("no pattern of ours"), "no pattern of ours");
}

}  // namespace
}  // namespace till::hub::gui
