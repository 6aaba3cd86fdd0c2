/*
 * Drives the logic behind the command-file dialogs without a window. It covers
 * TfmCreateCmdFileLogic's page walk, serial field, create, record and new-file steps and the
 * enabled state of its buttons. It also covers TfmPrintTextLogic's line width and refused names,
 * and TfmLoadCmdFileLogic's captions and name checks. A scripted message box is installed for each
 * test, so questions are recorded and answered with no user.
 */
#include <gtest/gtest.h>

#include "common/code_tables.h"
#include "common/message_box.h"
#include "tests/tool/offline/offline_fixture.h"
#include "tool/offline/create_cmd_file_logic.h"
#include "tool/offline/load_cmd_file_logic.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/print_text_logic.h"

namespace till::prog {
namespace {

using test::MakeFile;
using test::ReadFile;
using test::TempDir;

// Records each question's text and gives the preset answer.
class ScriptedMessageBox : public MessageBoxHelper {
 public:
  MessageResult answer = MessageResult::No;
  std::vector<std::string> asked;
  MessageResult Show(std::string_view text, int, MessageButtons, std::string_view) override {
    asked.emplace_back(text);
    return answer;
  }
};

class CmdDialogs : public ::testing::Test {
 protected:
  // Installed before each test and removed after, so the global never points at a box that no
  // longer exists.
  void SetUp() override { InstallMessageBox(&box); }
  void TearDown() override { InstallMessageBox(nullptr); }

  // Logical number 7 shows as "07", and the line width is 24.
  static TfmCreateCmdFileLogic Dialog(CmdSetKind mode) {
    TfmCreateCmdFileLogic::Setup setup;
    setup.mode = mode;
    setup.logicalNumber = 7;
    setup.modelName = "KL-200";
    setup.lineWidth = 24;
    return TfmCreateCmdFileLogic(setup);
  }

  ScriptedMessageBox box;
  TempDir dir;
};

TEST_F(CmdDialogs, EachModeWalksItsOwnPages) {
  struct Case {
    CmdSetKind mode;
    std::vector<int> pages;
  };
  // Report skips pages 1 and 2, Programming skips page 0, and General walks all five. Back is off
  // on the first page and on after any step. Walking back visits the same pages in reverse.
  for (const Case& c : {Case{CmdSetKind::Report, {0, 3, 4}}, Case{CmdSetKind::Programming, {1, 2, 3, 4}},
                        Case{CmdSetKind::General, {0, 1, 2, 3, 4}}}) {
    auto d = Dialog(c.mode);
    std::vector<int> walked{d.CurrentPage()};
    EXPECT_FALSE(d.BackEnabled());
    while (d.NextEnabled()) {
      d.NextPage();
      walked.push_back(d.CurrentPage());
      EXPECT_TRUE(d.BackEnabled());
    }
    EXPECT_EQ(walked, c.pages);
    std::vector<int> back{d.CurrentPage()};
    while (d.BackEnabled()) {
      d.BackPage();
      back.insert(back.begin(), d.CurrentPage());
    }
    EXPECT_EQ(back, c.pages);
  }
  EXPECT_EQ(TfmCreateCmdFileLogic::PageTitle(3), "Additional files");
  // Titles exist only for page indexes 0 to 4.
  EXPECT_THROW(TfmCreateCmdFileLogic::PageTitle(5), EOfflineError);
}

// 'a' is refused, '4', '5' and Enter are accepted, and leaving pads "45" to "000045". With six
// characters '1' is refused, and backspace leaves "00004". Leaving pads that back to "000004", as
// the CMD name shows.
TEST_F(CmdDialogs, SerialFieldTakesSixDigitsAndPadsWhenLeft) {
  auto d = Dialog(CmdSetKind::Report);
  EXPECT_FALSE(d.SerialKey('a'));
  EXPECT_TRUE(d.SerialKey('4'));
  EXPECT_TRUE(d.SerialKey('5'));
  EXPECT_TRUE(d.SerialKey('\r'));
  d.LeaveSerial();
  EXPECT_EQ(d.Serial(), "000045");
  EXPECT_FALSE(d.SerialKey('1'));  // six characters already
  EXPECT_TRUE(d.SerialKey('\b'));
  EXPECT_EQ(d.Serial(), "00004");
  d.LeaveSerial();
  EXPECT_EQ(d.CmdName(), "CMD_RPT_000004.CMD");
  EXPECT_EQ(d.LogicalNumberText(), "07");
}

TEST_F(CmdDialogs, CreatingSavingAndStartingANewCommandFile) {
  const auto pages = dir.path() / "pages";
  const auto set = dir.path() / "set";
  std::filesystem::create_directories(set);
  MakeFile(pages, "REP.txt", {".RRI", "T0;0;"});
  auto d = Dialog(CmdSetKind::Report);
  // The existing file is added to page 0; the missing one only yields a warning text.
  const auto warnings = d.AddFiles(0, {pages / "REP.txt", pages / "NONE.txt"});
  EXPECT_EQ(warnings,
            std::vector<std::string>{"The file: " + (pages / "NONE.txt").string() + " not exists!"});
  // Two steps from page 0 reach page 4 in Report mode. Without a serial, CreateCommandFile returns
  // the error text instead of throwing and builds nothing.
  d.NextPage();
  d.NextPage();
  EXPECT_EQ(d.CreateCommandFile(), "Enter the serial number!");
  EXPECT_EQ(d.Contents().Count(), 0);

  d.SetSerial("45");
  EXPECT_EQ(d.CreateCommandFile(), "");
  EXPECT_FALSE(d.CreateEnabled());
  EXPECT_TRUE(d.SaveEnabled());
  EXPECT_FALSE(d.FtpCopyEnabled());
  // LOGNR, one EXEC for REP and RESP.
  ASSERT_EQ(d.Contents().Count(), 3);
  d.InsertDisplayText("Hi", false);  // nothing selected: before the result file
  EXPECT_EQ(d.Contents().Entries()[2].Line, "DISP=Hi;");

  // After recording, the dialog switches to the FTP view with FTP and SD copy enabled. Save,
  // display and back are off, and the file lists are cleared.
  const auto path = d.RecordCommandFile(set);
  EXPECT_EQ(path, set / "CMD_RPT_000045.CMD");
  EXPECT_TRUE(d.FtpCopyEnabled());
  EXPECT_TRUE(d.SdCardEnabled());
  EXPECT_FALSE(d.SaveEnabled());
  EXPECT_FALSE(d.DisplayEnabled());
  EXPECT_FALSE(d.BackEnabled());
  EXPECT_EQ(d.View(), TfmCreateCmdFileLogic::SideView::Ftp);
  EXPECT_FALSE(d.AnyFiles());

  // With files listed, "New command file" asks first; Yes keeps everything.
  d.AddFiles(3, {pages / "REP.txt"});
  box.answer = MessageResult::Yes;
  EXPECT_FALSE(d.NewCommandFile());
  ASSERT_EQ(box.asked.size(), 1u);
  EXPECT_EQ(box.asked[0], "You have got unsaved command file.\r\nDo you want to save it?");
  EXPECT_EQ(d.Serial(), "000045");
  box.answer = MessageResult::No;
  EXPECT_TRUE(d.NewCommandFile());
  EXPECT_EQ(d.Serial(), "");
  EXPECT_EQ(d.CurrentPage(), 0);
  EXPECT_TRUE(d.CreateEnabled());
  EXPECT_FALSE(d.AnyFiles());
  EXPECT_EQ(d.Contents().Count(), 0);
  EXPECT_TRUE(d.NewCommandFile());  // no files: no question
  EXPECT_EQ(box.asked.size(), 2u);
}

// Leaving the command page empties the contents and enables create again.
TEST_F(CmdDialogs, BackFromTheCommandPageResetsIt) {
  MakeFile(dir.path(), "REP.txt", {"T0;0;"});
  auto d = Dialog(CmdSetKind::Report);
  d.AddFiles(0, {dir.path() / "REP.txt"});
  d.SetSerial("1");
  d.NextPage();
  d.NextPage();
  d.CreateCommandFile();
  EXPECT_TRUE(d.SideSwitchesEnabled());
  d.BackPage();
  EXPECT_EQ(d.Contents().Count(), 0);
  EXPECT_TRUE(d.CreateEnabled());
  EXPECT_FALSE(d.SideSwitchesEnabled());
}

TEST_F(CmdDialogs, PrintTextKeepsTheLineWidthAndRefusesPrn) {
  // Width 24: a key at position 23 fits, while at 24 only backspace and Enter are accepted.
  const TfmPrintTextLogic p(24);
  EXPECT_TRUE(p.AcceptKey(23, 'x'));
  EXPECT_FALSE(p.AcceptKey(24, 'x'));
  EXPECT_TRUE(p.AcceptKey(24, '\b'));
  EXPECT_TRUE(p.AcceptKey(24, '\r'));
  // PRN in any case, with or without an extension, is refused and Save returns false; PRNT passes.
  for (const char* name : {"PRN", "prn", "Prn.txt", "prn.TXT"}) {
    EXPECT_TRUE(TfmPrintTextLogic::IsRefusedName(dir.path() / name)) << name;
    EXPECT_FALSE(p.Save(dir.path() / name, {"x"})) << name;
  }
  EXPECT_FALSE(TfmPrintTextLogic::IsRefusedName(dir.path() / "PRNT.txt"));
  // Each line is written with a leading P and CR LF, and an empty line as P alone.
  ASSERT_TRUE(p.Save(dir.path() / "text.txt", {"Hello", "", "World"}));
  EXPECT_EQ(ReadFile(dir.path() / "text.txt"), "PHello\r\nP\r\nPWorld\r\n");
}

TEST_F(CmdDialogs, LoadShowsEachLineByItsKey) {
  const CodeTable& t = CodeTableBytes(1);
  // A DISP text is shown through the receive map of table 1: find an ECR byte that maps to
  // the CP1251 letter 0xC0 ("А").
  char ecrA = 0;
  // The lowest byte whose entry is 0xC0 is kept.
  for (int b = 0; b < 256; ++b) {
    if (t[static_cast<std::size_t>(b)] == 0xC0 && ecrA == 0) ecrA = static_cast<char>(b);
  }
  ASSERT_NE(ecrA, 0);
  const auto cmd =
      MakeFile(dir.path(), "CMD_000001.CMD",
               {"LOGNR=05;", "EXEC=OPER_000001.TXT;OPER_R_000001.RO;", std::string("DISP=") + ecrA + "B;",
                "BEEP;", "BREAK;", "RESP=RSP_000001.RSP;", "DATE=01.02.2024"});
  TfmLoadCmdFileLogic load;
  load.Load(cmd);
  std::vector<std::string> captions;
  for (const auto& e : load.Entries()) captions.push_back(e.Caption);
  // DISP text is shown in UTF-8, BEEP by its line, BREAK as STOP. The DATE line gets an empty
  // caption but stays in Lines.
  EXPECT_EQ(captions,
            (std::vector<std::string>{"Logical number of ECR: 05", "Execute the file: OPER_000001.TXT",
                                      "Print of text: \xD0\x90"
                                      "B",
                                      "BEEP;", "STOP", "Result file: RSP_000001.RSP", ""}));
  // The EXEC name resolves in the CMD file's folder, and RespName is its second field.
  EXPECT_EQ(load.Entries()[1].EntryPath, (dir.path() / "OPER_000001.TXT").string());
  EXPECT_EQ(load.Entries()[1].RespName, "OPER_R_000001.RO");
  EXPECT_EQ(load.Lines().back(), "DATE=01.02.2024");
  EXPECT_EQ(load.NameLabel(), "Name of command file: CMD_000001.CMD");
}

TEST_F(CmdDialogs, LoadRefusesExecNamesOutsideTheFolder) {
  // A parent reference, an absolute path, a backslash and an empty name each throw, and no partial
  // list is kept.
  for (const char* exec : {"EXEC=../secret.txt;;", "EXEC=/etc/passwd;;", "EXEC=sub\\x.txt;;", "EXEC=;;"}) {
    const auto cmd = MakeFile(dir.path(), "CMD_000001.CMD", {"LOGNR=01;", exec, "RESP=RSP_000001.RSP;"});
    TfmLoadCmdFileLogic load;
    EXPECT_THROW(load.Load(cmd), EOfflineError) << exec;
    EXPECT_TRUE(load.Entries().empty()) << exec;
  }
}

}  // namespace
}  // namespace till::prog
