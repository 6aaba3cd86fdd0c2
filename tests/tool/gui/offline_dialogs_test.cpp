// The offline path's dialogs offscreen: the create dialog's pages per mode and a set written
// through its buttons, the print text and load dialogs, the FTP settings dialog's connection
// test, the FTP browser against a real server on loopback, and the main window's menu handing
// its settings to them.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/temp_dir.h"
#include "tests/tool/gui/gui_fixture.h"
#include "tests/tool/offline/ftp_server_fixture.h"
#include "tool/gui/add_remove_file_frame.h"
#include "tool/gui/cmd_file_frame.h"
#include "tool/gui/create_cmd_file_dialog.h"
#include "tool/gui/display_text_dialog.h"
#include "tool/gui/ftp_buttons_frame.h"
#include "tool/gui/ftp_download_dialog.h"
#include "tool/gui/ftp_listing_frame.h"
#include "tool/gui/ftp_session.h"
#include "tool/gui/ftp_settings_dialog.h"
#include "tool/gui/ftp_status_bar.h"
#include "tool/gui/ftp_upload_dialog.h"
#include "tool/gui/load_cmd_file_dialog.h"
#include "tool/gui/main_window.h"
#include "tool/gui/print_text_dialog.h"
#include "tool/offline/text_lines.h"

namespace till::test {
using namespace till::prog;
namespace {

namespace fs = std::filesystem;

void WriteLines(const fs::path& path, const std::vector<std::string>& lines) { WriteTextLines(path, lines); }

// Item texts in list order, for comparing whole lists.
std::vector<std::string> Texts(const QListWidget* list) {
  std::vector<std::string> texts;
  for (int i = 0; i < list->count(); ++i) texts.push_back(list->item(i)->text().toStdString());
  return texts;
}

// One KeyPress per character with key code 0 and the character as text, so input filters and
// length limits apply as for typing.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// A key press with no text, for keys such as Insert and Return.
void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// Acts on the next modal dialog of type D once it shows (a modal exec blocks the test's flow).
template <class D>
void OnModal(std::function<void(D&)> act) {
  // Must be called before the call that runs the modal exec, since exec blocks; the timer then
  // fires inside the dialog's own event loop.
  auto* timer = new QTimer;
  // The tick counter is shared so that every call of the copied lambda counts on the same number.
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, act, ticks] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    // Polls every 10 ms; after 1000 ticks with no modal of type D, about ten seconds, it stops
    // without calling act.
    if (!dialog && ++*ticks < 1000) return;
    timer->stop();
    timer->deleteLater();
    // act runs at most once, and the timer frees itself through deleteLater.
    if (dialog) act(*dialog);
  });
  timer->start(10);
}

// Pickers that answer from queues and record the folder titles asked.
struct QueuedPickers {
  // An empty queue answers with nullopt, which the pickers treat as cancelled.
  std::deque<std::optional<std::string>> folders, openFiles, saveFiles;
  // Each entry is the whole list of files one open dialog returns; an empty queue returns an empty
  // list.
  std::deque<std::vector<std::string>> openMany;
  // The title of every folder request, in order, whether or not an answer was queued.
  std::vector<std::string> folderTitles;

  // The lambdas capture this, so the pickers must not outlive the QueuedPickers they came from.
  TOfflinePickers Make() {
    TOfflinePickers p;
    p.Folder = [this](const std::string& title) {
      folderTitles.push_back(title);
      return Pop(folders);
    };
    p.OpenFiles = [this](const std::string&, const std::string&) {
      if (openMany.empty()) return std::vector<std::string>{};
      auto v = openMany.front();
      openMany.pop_front();
      return v;
    };
    p.OpenFile = [this](const TFileDialogRequest&) { return Pop(openFiles); };
    p.SaveFile = [this](const TFileDialogRequest&) { return Pop(saveFiles); };
    return p;
  }
  static std::optional<std::string> Pop(std::deque<std::optional<std::string>>& q) {
    if (q.empty()) return std::nullopt;
    auto v = q.front();
    q.pop_front();
    return v;
  }
};

class OfflineDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }

  TOfflineSetup MakeSetup() {
    TOfflineSetup s;
    // Log number 7 shows as "07"; line width 8 is the limit the print text test relies on.
    s.EcrLogNo = 7;
    s.CodeTableIndex = 1;
    s.LineWidth = 8;
    s.ModelName = "KL-200";
    s.Pickers = pickers.Make();
    // Records each change as host, user and password joined by pipes.
    s.OnFtpSettingsChanged = [this](const std::string& h, const std::string& u, const std::string& p) {
      changedAccess.push_back(h + "|" + u + "|" + p);
    };
    return s;
  }

  // Clicks Next until it turns off, recording the title of the first page and of each page
  // reached.
  std::vector<std::string> PageTitlesByNext(TfmCreateCmdFile& d) {
    std::vector<std::string> titles{d.lblPageTitle->text().toStdString()};
    while (d.btnNext->isEnabled()) {
      d.btnNext->click();
      titles.push_back(d.lblPageTitle->text().toStdString());
    }
    return titles;
  }

  TempDir dir;
  RecordingBoxes boxes;
  QueuedPickers pickers;
  std::vector<std::string> changedAccess;
};

TEST_F(OfflineDialogsTest, CreateDialogShowsThePagesOfEachModeAndTheEcrData) {
  struct Case {
    CmdSetKind mode;
    std::vector<std::string> titles;
  };
  // Report shows three pages, Programming four and General five, each ending on "Command file".
  const std::vector<Case> cases = {
      {CmdSetKind::Report, {"Files for reporting", "Additional files", "Command file"}},
      {CmdSetKind::Programming,
       {"Files for programming", "Files for reading", "Additional files", "Command file"}},
      {CmdSetKind::General,
       {"Files for reporting", "Files for programming", "Files for reading", "Additional files",
        "Command file"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    TfmCreateCmdFile d(c.mode, MakeSetup());
    d.show();
    EXPECT_EQ(d.windowTitle(), "Create a command file");
    // The log number is zero-padded to two digits.
    EXPECT_EQ(d.eLogNo->text(), "07");
    EXPECT_TRUE(d.eLogNo->isReadOnly());
    EXPECT_EQ(d.eModel->text(), "KL-200");
    EXPECT_FALSE(d.btnBack->isEnabled());
    EXPECT_EQ(PageTitlesByNext(d), c.titles);
    // The last page: its own controls, switches off until the set is built.
    EXPECT_EQ(d.Pages->currentIndex(), 4);
    EXPECT_FALSE(d.btnNext->isEnabled());
    EXPECT_TRUE(d.btnBack->isEnabled());
    EXPECT_TRUE(d.btnCreate->isEnabled());
    // Contents, Record and the FTP copy stay off until Create has built a set.
    EXPECT_FALSE(d.btnContents->isEnabled());
    EXPECT_FALSE(d.btnRecord->isEnabled());
    EXPECT_FALSE(d.Ftp->btnCopyFtp->isEnabled());
    EXPECT_EQ(d.Contents->lblCaption->text(), "Contents of the command file");
    // Back to the first page of the mode.
    while (d.btnBack->isEnabled()) d.btnBack->click();
    // Back retraces only this mode's pages, down to its first.
    EXPECT_EQ(d.lblPageTitle->text().toStdString(), c.titles.front());
  }
}

TEST_F(OfflineDialogsTest, CreateDialogBuildsEditsAndRecordsASetAndCopiesItToACard) {
  const fs::path src = dir / "pages";
  const fs::path out = dir / "out";
  const fs::path card = dir / "card";
  fs::create_directories(src);
  fs::create_directories(out);
  fs::create_directories(card);
  // PLU.txt goes into the programming list and DEP.txt into the reading list.
  WriteLines(src / "PLU.txt", {"W1;1;Bread;"});
  WriteLines(src / "DEP.txt", {".RDP", "R16;0;"});

  TfmCreateCmdFile d(CmdSetKind::General, MakeSetup());
  d.show();
  // Digits only, at most six, padded when the set is made.
  Type(d.eSerial, "4x5");
  // The letter is dropped as typed and only the digits remain.
  EXPECT_EQ(d.eSerial->text(), "45");

  d.NextPage();  // programming
  // The second file doesn't exist: one message names it and only PLU.txt is listed.
  pickers.openMany.push_back({(src / "PLU.txt").string(), (src / "missing.txt").string()});
  d.FileLists[1]->btnAdd->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "The file: " + (src / "missing.txt").string() + " not exists!");
  EXPECT_EQ(Texts(d.FileLists[1]->lbFiles), (std::vector<std::string>{"PLU.txt"}));
  d.NextPage();  // reading
  pickers.openMany.push_back({(src / "DEP.txt").string()});
  // Insert on the list opens the picker just like Add; the item shows the bare name and keeps the
  // full path as its tooltip.
  PressKey(d.FileLists[2]->lbFiles, Qt::Key_Insert);
  EXPECT_EQ(d.FileLists[2]->lbFiles->item(0)->toolTip().toStdString(), (src / "DEP.txt").string());
  d.NextPage();
  d.NextPage();
  // Create pads the serial to six digits and builds the contents.
  d.btnCreate->click();
  EXPECT_EQ(d.eSerial->text(), "000045");
  // Each file's name takes the serial suffix and an upper-case extension, so PLU.txt becomes
  // PLU_000045.TXT; the result file is named from the serial alone.
  EXPECT_EQ(Texts(d.Contents->lbContents),
            (std::vector<std::string>{"Logical number of ECR: 07", "Execute the file: PLU_000045.TXT",
                                      "Execute the file: DEP_000045.TXT", "Result file: RSP_000045.RSP"}));
  EXPECT_FALSE(d.btnCreate->isEnabled());
  EXPECT_TRUE(d.btnRecord->isEnabled());

  // A display text with sound, through its dialog, lands before the result file.
  OnModal<TfmDisplayText>([](TfmDisplayText& t) {
    // The display text is limited to 16 characters; with sound on, "BEEP;" follows the print line.
    EXPECT_EQ(t.eText->maxLength(), 16);
    t.eText->setText("HELLO");
    t.cbSound->setChecked(true);
    t.btnOk->click();
  });
  // The display entry and the BEEP go in before the result file line.
  d.btnDisplay->click();
  // A stop before the selected entry.
  d.Contents->lbContents->setCurrentRow(2);
  // STOP goes in before the selected row 2, which pushes the DEP entry down.
  d.btnStop->click();
  EXPECT_EQ(Texts(d.Contents->lbContents),
            (std::vector<std::string>{"Logical number of ECR: 07", "Execute the file: PLU_000045.TXT", "STOP",
                                      "Execute the file: DEP_000045.TXT", "Print of text: HELLO", "BEEP;",
                                      "Result file: RSP_000045.RSP"}));
  // The first entry never moves.
  d.Contents->lbContents->setCurrentRow(1);
  // Row 1, the first after the log number line, cannot move above it, and Move Up turns off.
  d.Contents->btnMoveUp->click();
  EXPECT_EQ(d.Contents->lbContents->item(1)->text(), "Execute the file: PLU_000045.TXT");
  EXPECT_FALSE(d.Contents->btnMoveUp->isEnabled());

  // Record asks for a folder, answered here with out.
  pickers.folders.push_back(out.string());
  d.btnRecord->click();
  // On failure the last message box text is printed to help diagnosis.
  ASSERT_TRUE(fs::exists(out / "CMD_000045.CMD")) << (boxes.shown.empty() ? "" : boxes.shown.back().Text);
  // Only the reading-list file gets a second EXEC field, a DEP_R_ name with the serial; STOP is
  // written as BREAK; and the print text as DISP=.
  EXPECT_EQ(ReadTextLines(out / "CMD_000045.CMD"),
            (std::vector<std::string>{"LOGNR=07;", "EXEC=PLU_000045.TXT;;", "BREAK;",
                                      "EXEC=DEP_000045.TXT;DEP_R_000045.RDP;", "DISP=HELLO;", "BEEP;",
                                      "RESP=RSP_000045.RSP;"}));
  EXPECT_TRUE(fs::exists(out / "DEP_000045.TXT"));
  EXPECT_FALSE(fs::exists(src / "DEP_000045.TXT"));  // moved, not copied
  // After recording, Record, Back and Display are locked and the FTP side view takes over with its
  // copy turned on.
  EXPECT_EQ(d.Contents->lblName->text(), "Name of command file: CMD_000045.CMD");
  EXPECT_FALSE(d.btnRecord->isEnabled());
  EXPECT_FALSE(d.btnBack->isEnabled());
  EXPECT_FALSE(d.btnDisplay->isEnabled());
  EXPECT_TRUE(d.Ftp->btnCopyFtp->isEnabled());
  EXPECT_EQ(d.SideViews->currentWidget(), d.Ftp);
  // The file lists are emptied once the set is recorded.
  EXPECT_EQ(d.FileLists[1]->lbFiles->count(), 0);

  // Copying to a card asks for a folder, answered here with card.
  pickers.folders.push_back(card.string());
  boxes.shown.clear();
  d.Ftp->btnCopySd->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "Данните са копирани!");
  // The card gets an identical CMD file and the renamed table files.
  EXPECT_EQ(ReadFile(card / "CMD_000045.CMD"), ReadFile(out / "CMD_000045.CMD"));
  EXPECT_TRUE(fs::exists(card / "PLU_000045.TXT"));

  // "New command file" with no files listed resets without asking.
  boxes.shown.clear();
  // With no files listed, New resets at once: the serial is empty and the first page shows again.
  d.tbNew->click();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(d.eSerial->text(), "");
  EXPECT_EQ(d.lblPageTitle->text(), "Files for reporting");
  EXPECT_TRUE(d.btnCreate->isEnabled());
}

TEST_F(OfflineDialogsTest, CreateWithoutSerialWarnsAndNewAsksWhileFilesAreListed) {
  WriteLines(dir / "A.txt", {"R2;0;"});
  TfmCreateCmdFile d(CmdSetKind::Report, MakeSetup());
  d.show();
  pickers.openMany.push_back({(dir / "A.txt").string()});
  d.FileLists[0]->btnAdd->click();
  d.NextPage();
  d.NextPage();
  // Create without a serial shows this one warning and builds no contents.
  d.btnCreate->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "Enter the serial number!");
  EXPECT_EQ(d.Contents->lbContents->count(), 0);
  // Yes keeps everything.
  boxes.answers.push_back(true);
  // While files are listed, New asks first; Yes leaves the page and the list as they were.
  d.tbNew->click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].Text, "You have got unsaved command file.\r\nDo you want to save it?");
  EXPECT_EQ(d.Pages->currentIndex(), 4);
  EXPECT_EQ(d.FileLists[0]->lbFiles->count(), 1);
  boxes.answers.push_back(false);
  // No resets to page 0 and empties the list.
  d.tbNew->click();
  EXPECT_EQ(d.Pages->currentIndex(), 0);
  EXPECT_EQ(d.FileLists[0]->lbFiles->count(), 0);
}

TEST_F(OfflineDialogsTest, PrintTextKeepsTheLineWidthRefusesPrnAndJoinsTheAdditionalFiles) {
  TfmCreateCmdFile d(CmdSetKind::Report, MakeSetup());
  d.show();
  d.NextPage();
  ASSERT_EQ(d.lblPageTitle->text(), "Additional files");
  // Three save names queued: "prn.txt" and "PRN" are refused, so neither file is created, and
  // "note.txt" is accepted.
  pickers.saveFiles = {(dir / "prn.txt").string(), (dir / "PRN").string(), (dir / "note.txt").string()};
  OnModal<TfmPrintText>([](TfmPrintText& p) {
    EXPECT_EQ(p.windowTitle(), "Editing the text to be printed by the ECR");
    EXPECT_TRUE(p.mText->font().fixedPitch() || QFontInfo(p.mText->font()).fixedPitch());
    Type(p.mText, "ABCDEFGHIJ");  // the model prints 8
    PressKey(p.mText, Qt::Key_Return);
    Type(p.mText, "xy");
    // Typing past the width of 8 is cut off, so only "ABCDEFGH" stays on the first line.
    EXPECT_EQ(p.mText->toPlainText(), "ABCDEFGH\nxy");
    p.btnSave->click();
  });
  d.btnPrintText->click();
  EXPECT_FALSE(fs::exists(dir / "prn.txt"));
  EXPECT_FALSE(fs::exists(dir / "PRN"));
  // Each saved line gets a leading "P", and the saved file joins the Additional files list,
  // FileLists[3].
  EXPECT_EQ(ReadTextLines(dir / "note.txt"), (std::vector<std::string>{"PABCDEFGH", "Pxy"}));
  EXPECT_EQ(Texts(d.FileLists[3]->lbFiles), (std::vector<std::string>{"note.txt"}));
}

TEST_F(OfflineDialogsTest, LoadDialogShowsEachLineByItsKeyAndPassesTheFileOn) {
  const fs::path cmd = dir / "CMD_000001.CMD";
  WriteLines(dir / "A_000001.TXT", {"R2;0;"});
  // Seven lines, one per key, with a DATE line last.
  WriteLines(cmd, {"LOGNR=01;", "EXEC=A_000001.TXT;A_R_000001.RO;", "DISP=HI;", "BEEP;", "BREAK;",
                   "RESP=RSP_000001.RSP;", "DATE=01.02.2024"});
  TfmLoadCmdFile d(MakeSetup());
  d.show();
  EXPECT_EQ(d.windowTitle(), "Load the command file");
  EXPECT_FALSE(d.Ftp->btnCopySd->isEnabled());
  pickers.openFiles.push_back(cmd.string());
  d.btnChoose->click();
  // Each line is shown by its key; EXEC shows only its first file, and the DATE line shows as an
  // empty entry.
  EXPECT_EQ(
      Texts(d.Contents->lbContents),
      (std::vector<std::string>{"Logical number of ECR: 01", "Execute the file: A_000001.TXT",
                                "Print of text: HI", "BEEP;", "STOP", "Result file: RSP_000001.RSP", ""}));
  EXPECT_EQ(d.Contents->lblName->text(), "Name of command file: CMD_000001.CMD");
  // Copying to a card is off until a file is chosen.
  EXPECT_TRUE(d.Ftp->btnCopySd->isEnabled());
  const fs::path card = dir / "card";
  fs::create_directories(card);
  pickers.folders.push_back(card.string());
  d.Ftp->btnCopySd->click();
  EXPECT_TRUE(fs::exists(card / "A_000001.TXT"));
  // The card gets the files the CMD file names and all seven of its lines.
  EXPECT_EQ(ReadTextLines(card / "CMD_000001.CMD").size(), 7u);
  // The FTP settings go back through the callback.
  OnModal<TfmFtpSettings>([](TfmFtpSettings& s) {
    // Only the host is typed, so user and password go back empty.
    s.eHost->setText("ftp.example:2121");
    s.btnOk->click();
  });
  d.Ftp->btnSettings->click();
  EXPECT_EQ(changedAccess, (std::vector<std::string>{"ftp.example:2121||"}));
}

TEST_F(OfflineDialogsTest, FtpSettingsTestConnectsToAServerAndShowsTheErrorOfAClosedPort) {
  // A local FTP server on loopback serving dir / "ftp", stopped when it goes out of scope.
  FtpServer server(dir / "ftp");
  TfmFtpSettings d;
  d.Show({"127.0.0.1:" + std::to_string(server.Port()), FtpServer::kUser, FtpServer::kPassword});
  d.show();
  EXPECT_EQ(d.windowTitle(), "FTP server settings");
  EXPECT_EQ(d.ePassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.btnExit->text(), "Exit");
  // A good login reports "Connected" as an information box.
  d.btnTest->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "Connected");
  EXPECT_EQ(boxes.shown[0].Kind, mkInformation);

  // A wrong password is refused by the server; its text never carries the password.
  d.ePassword->setText("wrong-Pw-123");
  d.btnTest->click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].Kind, mkError);
  // Neither the error kind nor the server's text may carry the typed password.
  EXPECT_EQ(boxes.shown[1].Text.find("wrong-Pw-123"), std::string::npos);

  // A port nobody listens on: that of a server that has ended.
  uint16_t closedPort = 0;
  {
    // This server ends at the close of the block, so its port no longer has that server listening.
    FtpServer gone(dir / "ftp2");
    closedPort = gone.Port();
  }
  d.eHost->setText(QString("127.0.0.1:%1").arg(closedPort));
  d.ePassword->setText(FtpServer::kPassword);
  d.btnTest->click();
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[2].Kind, mkError);
  EXPECT_FALSE(boxes.shown[2].Text.empty());
  EXPECT_NE(boxes.shown[2].Text, "Connected");
  // After a failed test, Test is enabled again.
  EXPECT_TRUE(d.btnTest->isEnabled());
}

// A server that takes the connection and never greets: only Cancel ends the test.
TEST_F(OfflineDialogsTest, CancelStopsAConnectionTestThatHangs) {
  // A raw listening socket on loopback. Port 0 from the zeroed address lets the system choose, and
  // getsockname reads the port back. Connections wait in the backlog and never get a greeting.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);

  TfmFtpSettings d;
  d.Show({"127.0.0.1:" + std::to_string(ntohs(a.sin_port)), "u", "p"});
  d.show();
  // Parented to the dialog and polling every 50 ms. It clicks Cancel as soon as Cancel turns on,
  // which happens only while the test is running.
  auto* poke = new QTimer(&d);
  QObject::connect(poke, &QTimer::timeout, [&d, poke] {
    if (!d.StatusBar->btnCancel->isEnabled()) return;
    poke->stop();
    d.StatusBar->btnCancel->click();
  });
  poke->start(50);
  const int64_t start = TickMs();
  // click() returns only when the test ends, so the poke timer fires while it waits.
  d.btnTest->click();
  const int64_t took = TickMs() - start;
  close(listener);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().Text;
  EXPECT_EQ(d.StatusBar->lblStatus->text(), "Cancelled");
  EXPECT_TRUE(d.btnTest->isEnabled());
  EXPECT_FALSE(d.StatusBar->btnCancel->isEnabled());
  // Cancel must end the wait well within 30 s.
  EXPECT_LT(took, 30000);
}

TEST_F(OfflineDialogsTest, DownloadDialogListsResponseSetsAndBringsOneHomeDeletingIt) {
  const fs::path root = dir / "ftp";
  fs::create_directories(root / "ecr5");
  // A folder whose name contains a dot, to check how the listing treats it.
  fs::create_directories(root / "dotted.dir");
  WriteLines(root / "CMD_000001.CMD", {"LOGNR=01;"});
  WriteLines(root / "RSP_000001.RSP", {"OPER_R_000001.RO"});
  // The RSP file names this result file. Only its last line, "1;A", is expected to survive the
  // download.
  WriteLines(root / "OPER_R_000001.RO", {"D1", " E;x", "", "1;A"});
  FtpServer server(root);
  const fs::path pc = dir / "pc";
  fs::create_directories(pc);

  // The 1 is the log number handed to the dialog.
  TfmDownloadRsp d({"127.0.0.1:" + std::to_string(server.Port()), FtpServer::kUser, FtpServer::kPassword}, 1,
                   pickers.Make());
  d.show();
  EXPECT_EQ(d.windowTitle(), "Downloading the response set");
  TfrmFTPListing& b = *d.Browser;
  // In download mode Delete shows and New Folder doesn't; the list stays off until connected.
  EXPECT_TRUE(b.acDelete->isVisible());
  EXPECT_FALSE(b.acNewFolder->isVisible());
  EXPECT_FALSE(b.lvFiles->isEnabled());
  // Connecting locks the host box and turns Disconnect on.
  b.btnConnect->click();
  ASSERT_TRUE(b.Session().IsConnected()) << (boxes.shown.empty() ? "" : boxes.shown.back().Text);
  EXPECT_FALSE(b.eHost->isEnabled());
  EXPECT_TRUE(b.btnDisconnect->isEnabled());
  // Folders first; a dotted folder counts as a file, which is no response set.
  std::vector<std::string> shown;
  for (int i = 0; i < b.lvFiles->topLevelItemCount(); ++i)
    shown.push_back(b.lvFiles->topLevelItem(i)->text(0).toStdString() + "|" +
                    b.lvFiles->topLevelItem(i)->text(2).toStdString());
  // Folders come first and only RSP files are listed; the dotted folder and the other files are
  // left out.
  EXPECT_EQ(shown, (std::vector<std::string>{"ecr5|File Folder", "RSP_000001.RSP|File"}));
  EXPECT_EQ(b.lvFiles->headerItem()->text(1), "Size (bytes)");

  // With delete-after on, downloading the selected RSP brings its result file home and then
  // removes both files from the server.
  b.cbDeleteAfter->setChecked(true);
  b.lvFiles->setCurrentItem(b.lvFiles->topLevelItem(1));
  pickers.folders.push_back(pc.string());
  b.acDownload->trigger();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().Text, "Download complete");
  EXPECT_EQ(ReadTextLines(pc / "OPER_R_000001.RO"), (std::vector<std::string>{"1;A"}));
  EXPECT_FALSE(fs::exists(root / "OPER_R_000001.RO"));
  EXPECT_FALSE(fs::exists(root / "RSP_000001.RSP"));
  // Only the ecr5 folder remains listed.
  EXPECT_EQ(b.lvFiles->topLevelItemCount(), 1);
  // The status text never carries the password.
  EXPECT_EQ(d.StatusBar->lblStatus->text().toStdString().find(FtpServer::kPassword), std::string::npos);

  // Into the folder and back.
  b.Open(0);
  EXPECT_EQ(b.lvFiles->topLevelItemCount(), 0);
  b.acBack->trigger();
  EXPECT_EQ(b.lvFiles->topLevelItemCount(), 1);
  // Disconnecting unlocks the host and empties the list.
  b.btnDisconnect->click();
  EXPECT_TRUE(b.eHost->isEnabled());
  EXPECT_EQ(b.lvFiles->topLevelItemCount(), 0);
}

TEST_F(OfflineDialogsTest, UploadDialogPutsTheSetIntoTheChosenDirectory) {
  const fs::path root = dir / "ftp";
  fs::create_directories(root / "box");
  FtpServer server(root);
  const fs::path set = dir / "set";
  fs::create_directories(set);
  WriteLines(set / "A_000002.TXT", {"R2;0;"});
  WriteLines(set / "CMD_000002.CMD",
             {"LOGNR=01;", "EXEC=A_000002.TXT;A_R_000002.RO;", "RESP=RSP_000002.RSP;", "DATE=01.02.2024"});
  // The dialog gets the FTP settings, the CMD file to upload and the pickers.
  TfmCopyCmdFile d({"127.0.0.1:" + std::to_string(server.Port()), FtpServer::kUser, FtpServer::kPassword},
                   set / "CMD_000002.CMD", pickers.Make());
  d.show();
  // Copy stays off until connected, and the download-only controls are hidden.
  EXPECT_FALSE(d.btnCopy->isEnabled());
  EXPECT_FALSE(d.Browser->acDownload->isVisible());
  EXPECT_FALSE(d.Browser->cbDeleteAfter->isVisible());
  d.Browser->btnConnect->click();
  ASSERT_TRUE(d.btnCopy->isEnabled()) << (boxes.shown.empty() ? "" : boxes.shown.back().Text);
  // "New Folder" is named in place and made on the server; "Remove Folder" asks first.
  d.Browser->NewFolder();
  d.Browser->lvFiles->currentItem()->setText(0, "made");
  EXPECT_TRUE(fs::is_directory(root / "made"));
  ASSERT_EQ(d.Browser->lvFiles->topLevelItemCount(), 2);
  // The list is re-sorted, so "made" comes after "box".
  EXPECT_EQ(d.Browser->lvFiles->topLevelItem(1)->text(0), "made");
  d.Browser->lvFiles->setCurrentItem(d.Browser->lvFiles->topLevelItem(1));
  boxes.answers.push_back(true);
  // The Yes queued above answers the question, and the folder is removed.
  d.Browser->acRemoveFolder->trigger();
  EXPECT_EQ(boxes.shown.back().Text, "Are you sure you want to delete the folder?");
  EXPECT_FALSE(fs::exists(root / "made"));
  d.Browser->Open(0);  // "box"
  // Uploads the set into the open folder, "box".
  d.btnCopy->click();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back().Text, "Upload complete");
  EXPECT_TRUE(fs::exists(root / "box" / "A_000002.TXT"));
  const auto lines = ReadTextLines(root / "box" / "CMD_000002.CMD");
  ASSERT_EQ(lines.size(), 4u);
  // The DATE line keeps its key but gets a new value in place of the old one.
  EXPECT_EQ(lines[3].rfind("DATE=", 0), 0u);
  EXPECT_NE(lines[3], "DATE=01.02.2024");
  // Listed again: the table command file and the CMD file.
  ASSERT_EQ(d.Browser->lvFiles->topLevelItemCount(), 2);
  // After the upload the folder lists the table command file and the CMD file, in that order.
  EXPECT_EQ(d.Browser->lvFiles->topLevelItem(0)->text(0), "A_000002.TXT");
  EXPECT_EQ(d.Browser->lvFiles->topLevelItem(1)->text(0), "CMD_000002.CMD");
}

class MainWindowOfflineTest : public OfflineDialogsTest {
 protected:
  // Settings are set in memory after SwitchModel and are not written to the ini file here; the
  // window's pickers are swapped for the queued ones.
  void SetUp() override {
    OfflineDialogsTest::SetUp();
    RegisterFakePages({"KL-200"});
    auto queued = std::make_unique<QueuedGuiHost>();
    window = std::make_unique<TfmMain>((dir.path() / "tillprog.INI").string(), std::move(queued));
    window->SwitchModel(FindEcrModel("KL-200"));
    window->Logic().Settings.EcrLogNo = 5;
    window->Logic().Settings.Host = "ftp.local";
    window->Logic().Settings.User = "ecr";
    window->Logic().Settings.Password = "pw-1";
    window->Pickers = pickers.Make();
  }
  std::unique_ptr<TfmMain> window;
};

TEST_F(MainWindowOfflineTest, MenuItemsOpenTheDialogsWithTheWindowsSettings) {
  struct Case {
    QAction* item;
    CmdSetKind mode;
    const char* firstPage;
  };
  for (const Case& c :
       {Case{window->miCreateReportCmd, CmdSetKind::Report, "Files for reporting"},
        Case{window->miCreateProgrammingCmd, CmdSetKind::Programming, "Files for programming"},
        Case{window->miCreateCmd, CmdSetKind::General, "Files for reporting"}}) {
    // seen proves the modal dialog really appeared, since OnModal gives up silently.
    bool seen = false;
    OnModal<TfmCreateCmdFile>([&](TfmCreateCmdFile& d) {
      seen = true;
      EXPECT_EQ(d.Logic().Settings().mode, c.mode);
      EXPECT_EQ(d.eLogNo->text(), "05");
      EXPECT_EQ(d.eModel->text(), "KL-200");
      EXPECT_EQ(d.lblPageTitle->text(), c.firstPage);
      EXPECT_EQ(d.Setup().Ftp.Host, "ftp.local");
      // The line width comes from the KL-200 model entry, not from the settings.
      EXPECT_EQ(d.Setup().LineWidth, EcrModelAt(FindEcrModel("KL-200")).LineWidth);
      // Rejecting closes the dialog so that trigger() returns.
      d.reject();
    });
    c.item->trigger();
    EXPECT_TRUE(seen);
  }
  bool seen = false;
  OnModal<TfmDownloadRsp>([&](TfmDownloadRsp& d) {
    seen = true;
    EXPECT_EQ(d.Browser->eHost->text(), "ftp.local");
    EXPECT_EQ(d.Browser->ePassword->echoMode(), QLineEdit::Password);
    d.reject();
  });
  // The download dialog takes the window's host and hides the password.
  window->miDownloadRsp->trigger();
  EXPECT_TRUE(seen);
}

TEST_F(MainWindowOfflineTest, FtpSettingsFromTheMenuAndFromACommandDialogAreSaved) {
  // Registered before trigger(), which blocks on the dialog; the dialog shows the window's current
  // host and password.
  OnModal<TfmFtpSettings>([](TfmFtpSettings& s) {
    EXPECT_EQ(s.eHost->text(), "ftp.local");
    EXPECT_EQ(s.ePassword->text(), "pw-1");
    s.eHost->setText("ftp.other");
    s.btnOk->click();
  });
  window->miFtpSettings->trigger();
  {
    // Read back from the file, so OK has already saved the settings.
    TillprogSettings reread;
    reread.LoadSettings(window->Logic().IniPath());
    EXPECT_EQ(reread.Host, "ftp.other");
    EXPECT_EQ(reread.Password, "pw-1");
  }
  // The load dialog's FTP settings go back through the window into the settings file.
  OnModal<TfmLoadCmdFile>([](TfmLoadCmdFile& d) {
    // The inner wait starts inside the outer callback, before the settings button's click blocks
    // on the second dialog.
    OnModal<TfmFtpSettings>([](TfmFtpSettings& s) {
      s.eUser->setText("second");
      s.btnOk->click();
    });
    d.Ftp->btnSettings->click();
    d.reject();
  });
  window->miLoadCmd->trigger();
  TillprogSettings reread;
  reread.LoadSettings(window->Logic().IniPath());
  EXPECT_EQ(reread.Host, "ftp.other");
  EXPECT_EQ(reread.User, "second");
  // The change reaches the window's settings in memory as well as the file.
  EXPECT_EQ(window->Logic().Settings.User, "second");
}

}  // namespace
}  // namespace till::test
