// The settings, language, search and line-test windows built offscreen: their controls, the
// values they open with, and the checks they show before anything touches the line.
#include <gtest/gtest.h>

#include <QTranslator>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>

#include "common/ini_file.h"
#include "common/log_file.h"
#include "server/gui/language_dialog.h"
#include "server/gui/search_window.h"
#include "server/gui/settings_dialog.h"
#include "server/gui/settings_dialog_ports.h"
#include "server/gui/test_window.h"
#include "server/requests/reactor.h"
#include "server/shell/hub.h"
#include "support/temp_dir.h"

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace till::hub::gui {
using namespace till::hub;
namespace {

// One application object for every test of this program, offscreen.
void EnsureApplication() {
  // Qt allows one application object per process, so later tests reuse the first one. The platform
  // variable must be set before it is built so windows need no display.
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because QApplication keeps references to argc and argv for as long as it lives.
  static int argc = 1;
  static char name[] = "dialogs_smoke_test";
  static char* argv[] = {name, nullptr};
  // Never deleted; it lives until the test program ends.
  new QApplication(argc, argv);
}

// Runs the events until done() holds or the deadline passes.
bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // done() is checked before the deadline, so a condition that already holds returns true without
  // pumping any events.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Pumps for at most 20 ms per round, so signals from worker threads reach the windows and the
    // deadline is still checked often.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Answers the message boxes that action opens, the i-th with the button captioned answers[i]
// (the last one for any further box), and returns their texts.
QStringList AnswerMessages(const std::function<void()>& action, const QStringList& answers = {"OK"}) {
  QStringList texts;
  QTimer closer;
  closer.setInterval(10);
  // A modal box runs its own event loop inside action(), and the timer keeps firing in that loop,
  // so it can find and click the box while action() is blocked.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      // texts.size() counts the boxes answered so far. With answers {"&Yes", "&No"}, the first box
      // gets Yes and the second and every later one gets No.
      const QString caption = answers.at(std::min<qsizetype>(texts.size(), answers.size() - 1));
      // The text is recorded before the click, so the list follows the order in which boxes
      // appeared.
      texts << box->text();
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == caption) button->click();
      }
      // A box still visible means no button had the caption; rejecting it ends its modal loop so
      // the test does not hang.
      if (box->isVisible()) {
        ADD_FAILURE() << "no button " << caption.toStdString();
        box->reject();
      }
    }
  });
  closer.start();
  action();
  // The timer stops before returning, because its lambda refers to locals of this function.
  closer.stop();
  return texts;
}

// A stopped hub whose line is a device that does not exist.
class HubDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // The log is opened before the hub is built, and TearDown closes it only after the hub is
    // gone.
    SetLogLocation(home.path(), "tillhub");
    OpenLog();
    IniFile ini(home / "tillhub.INI");
    // A device path inside the temporary folder that does not exist, so every attempt to open the
    // line fails. It must be saved before THub is built, because the windows are expected to show
    // this device.
    ini.WriteString("Options", "Device", (home / "no-such-tty").string());
    ini.Save();
    hub = std::make_unique<THub>(reactor, HubPaths{home.path(), "tillhub"});
  }
  void TearDown() override {
    hub.reset();
    CloseLog();
  }

  // Declared first so it is destroyed last, after the reactor and the hub that use its files.
  test::TempDir home;
  Reactor reactor;
  std::unique_ptr<THub> hub;
};

TEST_F(HubDialogs, SettingsPagesShowCurrentValuesAndBadOffsetKeepsDialogOpen) {
  TfmSettings dialog(*hub);
  ASSERT_EQ(dialog.pcSettings->count(), 5);
  const char* pages[] = {"Server Ports", "Offset", "Mode", "Code Table", "Priority"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog.pcSettings->tabText(i), pages[i]);
  ASSERT_EQ(dialog.frPorts->cbSpeed->count(), 8);
  EXPECT_EQ(dialog.frPorts->cbSpeed->itemText(0), "1200");
  EXPECT_EQ(dialog.frPorts->cbSpeed->itemText(7), "38400");
  // The values shown with no stored settings: speed 4800, IP port 4999, offset 1 and high
  // priority.
  EXPECT_EQ(dialog.frPorts->cbSpeed->currentText(), "4800");
  EXPECT_EQ(dialog.frPorts->eIpPort->text(), "4999");
  EXPECT_EQ(dialog.eOffset->text(), "1");
  EXPECT_FALSE(dialog.chkOldFPMode->isChecked());
  EXPECT_EQ(dialog.lbCodeTables->count(), 16);
  // List rows count from zero, while the hub's code table index counts from one.
  EXPECT_EQ(dialog.lbCodeTables->currentRow(), hub->CodeTableIndex() - 1);
  EXPECT_EQ(dialog.lblCurrentTable->text(), "Current code table: Bulgarian");
  EXPECT_TRUE(dialog.rbHigh->isChecked());

  // Adds a port name so the combo has a selection even when the machine lists no serial port.
  dialog.frPorts->cbComPort->addItem("/dev/ttyS3");  // the machine may have no serial port
  dialog.frPorts->cbComPort->setCurrentIndex(dialog.frPorts->cbComPort->count() - 1);
  dialog.frPorts->eIpPort->setText("5010");
  dialog.eOffset->setText("abc");
  dialog.rbIdle->setChecked(true);
  dialog.show();
  // A non-integer offset shows one box and keeps the dialog open. The IP port from the ports page
  // is already applied by then, but the Idle priority is not.
  const QStringList messages = AnswerMessages([&] { dialog.accept(); });
  EXPECT_EQ(messages, QStringList{"'abc' is not a valid integer value"});
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(hub->Settings().IpPort, 5010);
  EXPECT_EQ(hub->Options().Priority, pcHigh);

  dialog.eOffset->setText("12");
  // With a valid offset no box appears, the dialog closes as accepted, the offset becomes
  // NextNumber, and Idle reaches the monitor's priority label.
  EXPECT_TRUE(AnswerMessages([&] { dialog.accept(); }).isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(hub->Settings().NextNumber, 12);
  EXPECT_EQ(hub->Monitor().lblPriority().Text, "Priority\t\t: Idle");
}

TEST_F(HubDialogs, SearchChecksOptionsThenReportsThePortFailureAndGivesTheOptionsBack) {
  TfmSearch window(*hub);
  // The device the server's line is on (the INI's Device here), not the stored port name.
  EXPECT_EQ(window.windowTitle().toStdString(), "Search for ECRs on " + (home / "no-such-tty").string());
  // The search range opens as ECR 1 to 8, with every speed from 4800 up ticked.
  EXPECT_EQ(window.eFromEcr->text(), "1");
  EXPECT_EQ(window.eToEcr->text(), "8");
  ASSERT_EQ(window.clbSpeeds->count(), 8);
  QStringList ticked;
  for (int i = 0; i < 8; ++i) {
    if (window.clbSpeeds->item(i)->checkState() == Qt::Checked) {
      ticked << window.clbSpeeds->item(i)->text();
    }
  }
  EXPECT_EQ(ticked, (QStringList{"4800", "9600", "19200", "38400"}));
  EXPECT_EQ(window.lvECRs->columnCount(), 4);
  EXPECT_EQ(window.lvECRs->headerItem()->text(3), "Ser.Num.");
  EXPECT_FALSE(window.btnStop->isEnabled());
  window.show();

  // Each invalid input makes StartSearch return false with exactly one box and no search running:
  // first From 3 above To 2, then To 100 out of range, then no speed ticked.
  window.eFromEcr->setText("3");
  window.eToEcr->setText("2");
  EXPECT_EQ(AnswerMessages([&] { EXPECT_FALSE(window.StartSearch()); }), QStringList{"From ECR > To Ecr !"});
  EXPECT_FALSE(window.Searching());
  window.eToEcr->setText("100");
  EXPECT_EQ(AnswerMessages([&] { window.StartSearch(); }),
            QStringList{"Please, enter valid value for \"To ECR\" !"});
  window.eToEcr->setText("3");
  for (int i = 0; i < 8; ++i) window.clbSpeeds->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(AnswerMessages([&] { window.StartSearch(); }),
            QStringList{"There is not marked speeds for test !"});
  EXPECT_FALSE(window.Searching());

  // The port cannot open: the thread reports it and ends; the window takes the options back.
  window.clbSpeeds->item(3)->setCheckState(Qt::Checked);
  // With one speed ticked the checks pass and the Start and Stop buttons swap. The thread then
  // fails on the missing device.
  ASSERT_TRUE(window.StartSearch());
  EXPECT_FALSE(window.btnStart->isEnabled());
  EXPECT_TRUE(window.btnStop->isEnabled());
  // Events are pumped while waiting, so the thread's report and its end reach the window, which
  // enables Start again.
  ASSERT_TRUE(ProcessUntil([&] { return !window.Searching(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(window.btnStart->isEnabled());
  EXPECT_FALSE(window.btnStop->isEnabled());
  // The failure goes to the action log beginning with "Exception !", and no ECR row is added.
  EXPECT_TRUE(window.mmActions->toPlainText().startsWith("Exception !"))
      << window.mmActions->toPlainText().toStdString();
  EXPECT_EQ(window.lvECRs->topLevelItemCount(), 0);
}

TEST_F(HubDialogs, LineTestChecksTheNumberAndShowsThePortError) {
  TfmTest window(*hub);
  // The label names the hub's line device and the 4800 default speed.
  EXPECT_EQ(window.lblPort->text().toStdString(),
            "port: " + (home / "no-such-tty").string() + "  speed: 4800");
  for (QLabel* counter : {window.lblSended, window.lblReceived, window.lblCrcErrors, window.lblByteTimeouts,
                          window.lblTimeouts}) {
    EXPECT_EQ(counter->text(), "0") << counter->objectName().toStdString();
  }
  EXPECT_EQ(window.btnStart->text(), "&Start test");
  EXPECT_EQ(window.btnClose->text(), "&Close");
  window.show();

  // ECR number 100 is refused before the port is touched.
  window.eEcrNo->setText("100");
  EXPECT_EQ(AnswerMessages([&] { EXPECT_FALSE(window.StartTest()); }),
            QStringList{"Please, enter valid value for \"ECR\" !"});

  window.eEcrNo->setText("5");
  // The port error arrives as a box while the test runs, so both the start and the wait sit inside
  // AnswerMessages to have it answered.
  QStringList messages = AnswerMessages([&] {
    ASSERT_TRUE(window.StartTest());
    ASSERT_TRUE(ProcessUntil([&] { return !window.Testing(); }, std::chrono::seconds(20)));
  });
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("no-such-tty")) << messages[0].toStdString();
  // Nothing was sent, and Start is usable again once the run has ended.
  EXPECT_EQ(window.lblSended->text(), "0");
  EXPECT_TRUE(window.btnStart->isEnabled());
}

TEST_F(HubDialogs, TheSearchLogSpeaksTheInterfaceLanguage) {
  const std::string line = "Testing for ECR 3 at speed 9600 ... None";
  // With no translator installed, LogLine returns the line unchanged.
  EXPECT_EQ(TfmSearch::LogLine(line).toStdString(), line);  // English: as the thread wrote it
  const char* bin = std::getenv("TILL_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "run through ctest, which names the folder of tillhub.BGR";
  QTranslator bulgarian;
  ASSERT_TRUE(bulgarian.load(QString::fromLocal8Bit(bin) + "/tillhub.BGR"));
  QApplication::installTranslator(&bulgarian);
  // Only the fixed words change; the ECR number and speed pass through, an unknown status word
  // such as InLine stays as written, and text after the line break is kept.
  EXPECT_EQ(TfmSearch::LogLine(line), QString::fromUtf8("Проверка за ЕКА 3 при скорост 9600 ... Няма"));
  EXPECT_EQ(TfmSearch::LogLine("Testing for ECR 12 at speed 4800 ... InLine"),
            QString::fromUtf8("Проверка за ЕКА 12 при скорост 4800 ... InLine"));
  EXPECT_EQ(TfmSearch::LogLine("Exception !\r\nno such tty"),
            QString::fromUtf8("Изключение !\r\nno such tty"));
  // The translator is a local object, so it must be removed before it is destroyed, and later
  // tests see English again.
  QApplication::removeTranslator(&bulgarian);
}

TEST_F(HubDialogs, ARunsDeviceGoesBeforeTheIniOnesForSearchAndLineTest) {
  // The fixture's hub is replaced by one built with a run-time Device override.
  hub.reset();
  HubOverrides run;
  run.Device = (home / "run-tty").string();
  hub = std::make_unique<THub>(reactor, HubPaths{home.path(), "tillhub"}, run);
  // The override wins over the INI's no-such-tty, and both windows take their device from
  // LineDevice.
  EXPECT_EQ(hub->LineDevice(), run.Device);
  TfmTest test(*hub);
  EXPECT_EQ(test.lblPort->text().toStdString(), "port: " + run.Device + "  speed: 4800");
  TfmSearch search(*hub);
  EXPECT_EQ(search.windowTitle().toStdString(), "Search for ECRs on " + run.Device);
}

TEST(LanguageDialog, OffersTheFilesBesideTheExecutableAndShowsTheActiveOne) {
  // This test has no fixture, so it creates the application itself.
  EnsureApplication();
  test::TempDir dir;
  const auto exe = dir / "tillhub";
  const auto settings = dir / "locales.ini";
  // With no translation files beside the executable and no stored choice, the combo is empty and
  // no language is active.
  TfmLanguage none(nullptr, exe, settings);
  EXPECT_EQ(none.lblActive->text(), "No Active Language");
  EXPECT_EQ(none.cbLanguages->count(), 0);

  // Only the first bytes of a translation file matter to the choice.
  const char magic[] = "\x3C\xB8\x64\x18\xCA\xEF\x9C\x95\xCD\x21\x1C\xBF\x60\xA1\xBD\xDD";
  // Both files get the same leading bytes; the listed names follow the extensions, BGR as
  // Bulgarian and FRA as French.
  for (const char* ext : {".BGR", ".FRA"})
    test::WriteFile(dir / (std::string("tillhub") + ext), std::string(magic, 16));
  IniFile ini(settings);
  // The choice is stored under the executable's path as its key, with the extension as the value.
  ini.WriteString("Locales", exe.string(), "BGR");
  ini.Save();
  TfmLanguage dialog(nullptr, exe, settings);
  EXPECT_EQ(dialog.lblActive->text(), "Active Language: Bulgarian");
  ASSERT_EQ(dialog.cbLanguages->count(), 2);
  EXPECT_EQ(dialog.cbLanguages->itemText(0), "Bulgarian");
  EXPECT_EQ(dialog.cbLanguages->itemText(1), "French");
  EXPECT_EQ(dialog.cbLanguages->currentText(), "Bulgarian");
  EXPECT_FALSE(dialog.imgActive->pixmap().isNull());
  dialog.show();

  // The active one again: closes without a word.
  EXPECT_TRUE(AnswerMessages([&] { dialog.accept(); }).isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // Another one: asked first; No keeps the dialog and the choice.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  dialog.cbLanguages->setCurrentIndex(1);
  // Answering No to the confirmation keeps the dialog visible and leaves BGR stored.
  EXPECT_EQ(AnswerMessages([&] { dialog.accept(); }, {"&No"}),
            QStringList{"Are sure you want to change language?"});
  EXPECT_TRUE(dialog.isVisible());
  IniFile stored(settings);
  stored.Load();
  EXPECT_EQ(stored.ReadString("Locales", exe.string()), "BGR");

  // Yes stores it and offers to close the program (answered No here).
  const QStringList messages = AnswerMessages([&] { dialog.accept(); }, {"&Yes", "&No"});
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[1].startsWith("Language changed."));
  stored.Load();
  EXPECT_EQ(stored.ReadString("Locales", exe.string()), "FRA");
}

}  // namespace
}  // namespace till::hub::gui
