// The main window offscreen: pages per model, the FTP/SD card parts, the navigator's buttons on
// page change and with the table's state, the File commands, the logical number and the two
// configuration dialogs.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <memory>

#include "support/temp_dir.h"
#include "tests/tool/gui/gui_fixture.h"
#include "tool/gui/choose_ecr_model_dialog.h"
#include "tool/gui/con_cfg_dialog.h"
#include "tool/gui/data_navigator.h"
#include "tool/gui/db_grid.h"
#include "tool/gui/frame_view.h"
#include "tool/gui/main_window.h"
#include "tool/gui/mem_table_model.h"

namespace till::test {
using namespace till::prog;
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    // Fake pages for these three model names are registered before TfmMain is built, because the
    // window builds its pages for the current model while it is constructed.
    RegisterFakePages({"VX-25RS", "VX-25", "KL-200"});
    // The host is moved into the window, so the raw pointer kept in host is valid only while
    // window lives; the tests use it to queue dialog answers and to read back the requests it
    // recorded.
    auto queued = std::make_unique<QueuedGuiHost>();
    host = queued.get();
    // The settings file lives in this test's TempDir, so every test starts from a file that does
    // not yet exist.
    window = std::make_unique<TfmMain>((dir.path() / "tillprog.INI").string(), std::move(queued));
    window->show();
  }

  bool FtpPartsShown(TFrameView* view) const {
    // Besides the visibility check, this confirms that the second popup action opens the view's
    // mpmFTP submenu, so a reordered popup fails here instead of silently testing some other
    // entry.
    const QAction* submenu = view->PopupMenu()->actions().at(1);
    EXPECT_EQ(submenu->menu(), view->mpmFTP);
    return !view->tBarFTP->isHidden() && submenu->isVisible();
  }

  // Members are destroyed in reverse order, so window goes first and dir last: the window is gone
  // before the folder holding its settings file is removed.
  TempDir dir;
  // Records every message box shown and answers questions from its answers queue; in these tests
  // an empty queue behaves as a No answer.
  RecordingBoxes boxes;
  QueuedGuiHost* host = nullptr;
  std::unique_ptr<TfmMain> window;
};

TEST_F(MainWindowTest, EachModelBringsItsPagesAndTheFtpPartsWhereItHasThem) {
  // A fresh settings file: the first model.
  EXPECT_EQ(window->PageCount(), 13);
  // The title is the base title, two spaces, a dash, two spaces, then the model name.
  EXPECT_EQ(window->windowTitle().toStdString(), window->Logic().BaseTitle() + "  -  VX-25RS");
  struct Case {
    const char* model;
    int pages;
    bool ftp;
  };
  // KL-200 comes twice so the return from VX-25 shows pages are rebuilt per model rather than
  // added; the expected page counts are 15, 3 and 15.
  for (const Case& c : {Case{"KL-200", 15, true}, Case{"VX-25", 3, false}, Case{"KL-200", 15, true}}) {
    SCOPED_TRACE(c.model);
    window->SwitchModel(FindEcrModel(c.model));
    const TEcrModel& model = EcrModelAt(FindEcrModel(c.model));
    ASSERT_EQ(window->PageCount(), c.pages);
    for (int i = 0; i < c.pages; ++i) {
      // Each tab is expected to read "Fake " followed by that model's frame name from its tenth
      // character on.
      EXPECT_EQ(window->PageControl->tabText(i).toStdString(),
                "Fake " + std::string(model.Frames[std::size_t(i)].substr(9)));
      EXPECT_EQ(FtpPartsShown(window->ViewAt(i)), c.ftp);
    }
    // The FTP/SD menu follows the same per-model flag as each page's FTP toolbar and submenu.
    EXPECT_EQ(window->miFtpSd->menuAction()->isVisible(), c.ftp);
    // Every switch lands on the first page.
    EXPECT_EQ(window->PageControl->currentIndex(), 0);
    EXPECT_TRUE(window->windowTitle().endsWith(QString("  -  ") + c.model));
  }
  // The choice is kept in the settings file.
  TfmMainLogic reread(*host, window->Logic().IniPath());
  reread.LoadSettings();
  EXPECT_EQ(reread.Settings.EcrModelIndex, FindEcrModel("KL-200"));
  // Switching models is expected to raise no message box at all.
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  struct Case {
    QAction* item;
    const char* caption;
    const char* shortcut;
  };
  for (const Case& c :
       {Case{window->miNew, "New", "Ctrl+N"}, Case{window->miLoad, "Load", "Ctrl+O"},
        Case{window->miSave, "Save", "Ctrl+S"}, Case{window->miSaveAs, "Save as...", ""},
        Case{window->miExit, "Exit", ""}, Case{window->miEcrServer, "ECR Server", ""},
        Case{window->miEcrModel, "ECR model", ""}, Case{window->miEcrLogNo, "ECR Log. No.", ""},
        Case{window->miAbout, "About...", ""}}) {
    EXPECT_EQ(c.item->text(), c.caption);
    // An empty string gives an empty QKeySequence, so the items listed with "" must have no
    // shortcut at all.
    EXPECT_EQ(c.item->shortcut(), QKeySequence(c.shortcut));
  }
  QStringList ftp;
  for (auto* a : window->miFtpSd->actions()) ftp << a->text();
  // QStringList equality is order-sensitive, so the menu's order is checked as well as its
  // captions.
  EXPECT_EQ(ftp,
            QStringList({"Create report CMD file", "Create programming CMD file", "Create CMD file",
                         "Load CMD file", "FTP settings...", "Download RSP file", "Import from SD card"}));
}

TEST_F(MainWindowTest, TheNavigatorFollowsThePageAndTheTableState) {
  TDataNavigator& nav = *window->Navigator;
  // Both lambdas read the QAction behind a navigator button, so they report what the toolbar
  // shows, not an internal flag.
  const auto shown = [&](TDataNavigator::Button b) { return nav.ButtonAction(b)->isVisible(); };
  const auto enabled = [&](TDataNavigator::Button b) { return nav.ButtonAction(b)->isEnabled(); };
  // VX-25RS: page 1 edits, the last page (ECR registers) only shows.
  window->PageControl->setCurrentIndex(12);
  EXPECT_FALSE(shown(TDataNavigator::nbInsert));
  EXPECT_FALSE(shown(TDataNavigator::nbEdit));
  EXPECT_FALSE(shown(TDataNavigator::nbDelete));
  window->PageControl->setCurrentIndex(0);
  EXPECT_TRUE(shown(TDataNavigator::nbInsert) && shown(TDataNavigator::nbEdit) &&
              shown(TDataNavigator::nbDelete));
  // The navigator is bound to the view of the page that is current.
  EXPECT_EQ(nav.View(), window->ViewAt(0));

  // An empty table: only Insert.
  for (auto b : {TDataNavigator::nbFirst, TDataNavigator::nbNext, TDataNavigator::nbDelete,
                 TDataNavigator::nbEdit, TDataNavigator::nbPost, TDataNavigator::nbCancel})
    EXPECT_FALSE(enabled(b)) << b;
  EXPECT_TRUE(enabled(TDataNavigator::nbInsert));

  TFrameView* view = window->ViewAt(0);
  TMemTableModel* model = view->Model();
  // Codes go in out of order; each pass is Insert, set the cell on the row InsertRow reports, then
  // Post. While a row is being inserted, Post is on and Insert is off.
  for (int code : {3, 1, 2}) {
    nav.Click(TDataNavigator::nbInsert);
    EXPECT_TRUE(enabled(TDataNavigator::nbPost));
    EXPECT_FALSE(enabled(TDataNavigator::nbInsert));
    ASSERT_TRUE(model->setData(model->index(model->InsertRow(), 0), QString::number(code), Qt::EditRole));
    nav.Click(TDataNavigator::nbPost);
    // A post that succeeds leaves the table browsing again.
    EXPECT_EQ(view->Frame().MemTable.State(), TableState::Browse);
  }
  EXPECT_EQ(model->rowCount(), 3);
  // With three rows, First puts the cursor on row 0 and turns Prior off; Last goes to row 2 and
  // turns Next off.
  nav.Click(TDataNavigator::nbFirst);
  EXPECT_EQ(view->Grid()->currentIndex().row(), 0);
  EXPECT_FALSE(enabled(TDataNavigator::nbPrior));
  nav.Click(TDataNavigator::nbLast);
  EXPECT_EQ(view->Grid()->currentIndex().row(), 2);
  EXPECT_FALSE(enabled(TDataNavigator::nbNext));
  EXPECT_TRUE(enabled(TDataNavigator::nbPrior));

  // A refused post keeps the row in edit; Cancel reverts it.
  nav.Click(TDataNavigator::nbEdit);
  // The name is set on the table itself, not through the grid, so only the page's check at Post
  // refuses it; the row stays in edit and Cancel stays on.
  view->Frame().MemTable.SetString("Name", "bad");
  nav.Click(TDataNavigator::nbPost);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "Name is bad");
  EXPECT_TRUE(enabled(TDataNavigator::nbCancel));
  nav.Click(TDataNavigator::nbCancel);
  // Row 2 falls back to "New", the name the inserted rows were given.
  EXPECT_EQ(model->DisplayText(2, 1), "New");

  // Delete asks first.
  boxes.answers = {false, true};
  nav.Click(TDataNavigator::nbDelete);
  EXPECT_EQ(model->rowCount(), 3);
  nav.Click(TDataNavigator::nbDelete);
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(boxes.shown.back().Text, "Delete record?");
}

TEST_F(MainWindowTest, SaveAsksOnceThenWritesAndLoadGivesTheRowsBack) {
  TFrameView* view = window->ViewAt(1);
  // Page 1 is made current because the File commands act on the current page; its caption is used
  // in the expected dialog titles.
  window->PageControl->setCurrentIndex(1);
  MemTable& t = view->Frame().MemTable;
  // These rows are written straight into the memory table, past the model, so Reload is needed
  // before the grid and the save see them.
  for (int code : {1, 2}) {
    t.Append();
    t.SetInteger("Code", code);
    // The embedded quotes check that quoting survives the round trip through the file.
    t.SetString("Name", "Row \"" + std::to_string(code) + "\"");
    t.SetValue("Price", FieldValue::Number(12345));
    t.Post();
  }
  view->Reload();
  const std::string file = (dir.path() / "page.csv").string();
  // One queued name answers the first Save's dialog; a second request would find the queue empty.
  host->saveNames = {file};
  window->FileSave();
  ASSERT_EQ(host->saveRequests.size(), 1u);
  const std::string caption = window->PageControl->tabText(1).toStdString();
  EXPECT_EQ(host->saveRequests[0].Title, caption + " - Save As...");
  // The filter is pipe separated, with description and pattern pairs.
  EXPECT_EQ(host->saveRequests[0].Filter, "CSV files (*.csv)|*.CSV|All files (*.*)|*.*");
  ASSERT_TRUE(std::filesystem::exists(file));
  // The second save writes to the same file without asking.
  t.First();
  t.Edit();
  t.SetString("Name", "Changed");
  window->FileSave();  // posts the pending edit first
  // Still one request: the second save reuses the file chosen the first time.
  EXPECT_EQ(host->saveRequests.size(), 1u);

  // New asks; No keeps the rows, Yes empties the page.
  window->FileNew();
  EXPECT_EQ(view->Model()->rowCount(), 2);
  EXPECT_EQ(boxes.shown.back().Text, "Empty " + caption + " table ?");
  boxes.answers = {true};
  window->FileNew();
  EXPECT_EQ(view->Model()->rowCount(), 0);

  host->openNames = {file};
  window->FileLoad();
  ASSERT_EQ(host->openRequests.size(), 1u);
  EXPECT_EQ(host->openRequests[0].Title, caption + " - Open");
  // The open dialog starts at the file saved last.
  EXPECT_EQ(host->openRequests[0].InitialPath, file);
  ASSERT_EQ(view->Model()->rowCount(), 2);
  EXPECT_EQ(view->Model()->DisplayText(0, 1), "Changed");
  EXPECT_EQ(view->Model()->DisplayText(1, 1), "Row \"2\"");
  // Column 2 is Price: like the grid tests, where 200000 shows as "20.00", the value 12345 shows
  // as "1.23".
  EXPECT_EQ(view->Model()->DisplayText(1, 2), "1.23");

  // A row the page refuses stops the load with a message naming the line.
  std::ofstream(file, std::ios::binary) << "\"Code\";\"Name\";\r\n\"5\";\"ok\";\r\n\"6\";\"bad\";\r\n";
  host->openNames = {file};
  window->FileLoad();
  EXPECT_EQ(view->Model()->rowCount(), 1);
  EXPECT_EQ(boxes.shown.back().Kind, mkError);
  EXPECT_NE(boxes.shown.back().Text.find("Name is bad"), std::string::npos);
  EXPECT_NE(boxes.shown.back().Text.find("3"), std::string::npos);
}

TEST_F(MainWindowTest, TheLogicalNumberIsCheckedAndShownInTheStatusBar) {
  // The message is compared verbatim, including its CRLF.
  const std::string refused = "Error ECR locgical number !\r\nValid number is between 1 and 99.";
  // 0 and 100 lie just outside 1..99 and "abc" is no number; each is refused with the same text
  // and leaves the number at its default of 1.
  for (const char* text : {"0", "100", "abc"}) {
    SCOPED_TRACE(text);
    boxes.shown.clear();
    host->inputs = {text};
    window->AskEcrLogNo();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, refused);
    EXPECT_EQ(window->Logic().Settings.EcrLogNo, 1);
  }
  // The prompt is recorded as title, label and default value joined by pipes; the default is the
  // current number, 1.
  EXPECT_EQ(host->prompts.back(), window->Logic().BaseTitle() + "|Select ECR Logical Number:|1");
  host->inputs = {"99"};
  window->AskEcrLogNo();
  EXPECT_EQ(window->Logic().Settings.EcrLogNo, 99);
  // The parts are separated by four spaces; the address and port are the settings' defaults in a
  // fresh file.
  EXPECT_EQ(window->StatusPanel->text().toStdString(),
            "ECR Log. No: 99    ECR Server IP: 127.0.0.1    ECR Server Port: 4999");
  EXPECT_GE(window->StatusPanel->width(), 350);
}

// Sends one KeyPress per character, with key code 0 and the character as its text, so the box
// takes the input through its key handling as typing would, unlike setText.
void Type(QLineEdit* box, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
  }
}

TEST(ConCfgDialog, TheMaskNeverBecomesThePassword) {
  EnsureApplication();
  TfmConCfg dialog;
  EXPECT_EQ(dialog.windowTitle(), "Configure Connection");
  // The last field is the edited flag, false for stored values.
  const TConCfgValues stored{"10.0.0.5", "4999", "secret", false};
  dialog.Show(stored);
  // A stored password is shown as eight asterisks, never as its text.
  EXPECT_EQ(dialog.ePassword->text(), "********");
  EXPECT_EQ(dialog.ePassword->echoMode(), QLineEdit::Password);
  // While the box still holds the mask, Taken returns the stored password and reports it unedited.
  TConCfgValues untouched = dialog.Taken(stored);
  EXPECT_EQ(untouched.Password, "secret");
  EXPECT_FALSE(untouched.PasswordEdited);

  // Clearing and then typing is what marks the password as edited; the port is set with setText
  // and is taken as is, with no check on its digits.
  dialog.ePassword->clear();
  Type(dialog.ePassword, "new");
  dialog.ePort->setText("x12");
  const TConCfgValues typed = dialog.Taken(stored);
  EXPECT_TRUE(typed.PasswordEdited);
  EXPECT_EQ(typed.Password, "new");
  EXPECT_EQ(typed.PortText, "x12");

  // An empty stored password shows an empty box rather than the mask.
  dialog.Show({"h", "1", "", false});
  EXPECT_EQ(dialog.ePassword->text(), "");
}

TEST(ChooseEcrModelDialog, TheSameModelAsksNothingAnotherAsks) {
  EnsureApplication();
  RecordingBoxes boxes;
  TfmChooseEcrModel dialog;
  EXPECT_EQ(dialog.windowTitle(), "Choose Ecr Model");
  // The list holds 19 models, the last at row 18.
  ASSERT_EQ(dialog.lbModels->count(), 19);
  EXPECT_EQ(dialog.lbModels->item(18)->text(), "KL-200 Extra");

  // Confirming the model that Prepare selected rejects the dialog without asking anything.
  dialog.Prepare(3);
  dialog.Confirm();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(boxes.shown.empty());

  // No answer is queued, so the question that a different model brings is answered No and the
  // dialog is still rejected.
  dialog.lbModels->setCurrentRow(16);
  dialog.Confirm();  // No
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].Text, "Are you sure you want to change ECR model ?");
  EXPECT_EQ(boxes.shown[0].Kind, mkQuestion);

  boxes.answers = {true};
  dialog.Confirm();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // For list row 16, the test expects Chosen() to return 17.
  EXPECT_EQ(dialog.Chosen(), 17);
}

}  // namespace
}  // namespace till::test
