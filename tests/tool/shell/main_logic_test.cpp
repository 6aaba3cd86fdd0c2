/*
 * Exercises TfmMainLogic, mostly through MainLogicTest, whose pages are FakePage tables keyed on
 * Code and whose settings file lives in a temporary folder. The tests watch three kinds of state:
 * Settings, the built pages and each page's file name. BuildPages must run before any page is
 * saved, loaded or cleared, and each rebuild replaces the pages along with their file names. Page
 * files go through CsvTableFormat, whose errors come back naming the file, and writing to the ECR
 * first runs the page's checks over every row. Setters check their input and save the INI file
 * only for a value they take.
 */
#include "tool/shell/main_logic.h"

#include <gtest/gtest.h>

#include "common/version.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/main_logic_fixture.h"

namespace till::prog {
namespace {

using test::MainLogicTest;

// An unknown EcrModel name falls back to the first model, VX-25RS, with its 13 pages. Each page is
// configured with that model's width of 32 and its 8500 item lines, and the ItemLinesCount of 100
// read from the INI file gives way to the model's count once the pages are built.
TEST_F(MainLogicTest, UnknownModelNameBuildsTheFirstModelsPages) {
  test::WriteFile(dir / "tillprog.INI", "[SETTINGS]\r\nEcrModel=VX-999\r\nItemLinesCount=100\r\n");
  logic.LoadSettings();
  EXPECT_EQ(logic.Settings.ItemLinesCount, 100);
  logic.BuildPages();
  const TEcrModel& first = EcrModelAt(1);
  ASSERT_EQ(logic.Pages().size(), 13u);
  for (std::size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(logic.Pages()[i].Caption, "Caption " + std::string(first.Frames[i]));
    EXPECT_EQ(Page(i).configured, (std::vector<int>{32, 8500, 0}));
    // Pages already know the INI path when they are configured, so they can read the settings file
    // from the start.
    EXPECT_EQ(Page(i).settingsAtConfigure, Ini());
    EXPECT_FALSE(Page(i).FtpPathVisible());
    EXPECT_EQ(logic.Pages()[i].FileName, "");
  }
  EXPECT_EQ(logic.Settings.ItemLinesCount, 8500);
  EXPECT_EQ(logic.Caption(), logic.BaseTitle() + "  -  VX-25RS");
}

// A first build for KL-200 gives 15 pages with the FTP path shown. The second build, for VX-25,
// must drop those pages along with the file name set after the first build.
TEST_F(MainLogicTest, MissingClassStopsTheBuildKeepingThePagesBeforeIt) {
  logic.Settings.EcrModelIndex = 17;  // KL-200: FTP path shown
  logic.BuildPages();
  ASSERT_EQ(logic.Pages().size(), 15u);
  EXPECT_TRUE(Page(0).FtpPathVisible());
  logic.Pages()[0].FileName = "/tmp/old.csv";

  missing = {"TfrmFrameClicheVX25"};
  logic.Settings.EcrModelIndex = 9;  // VX-25: the third page is missing
  logic.Settings.ItemLinesCount = 1;
  try {
    logic.BuildPages();
    FAIL() << "built a model with a missing page class";
  } catch (const std::runtime_error& e) {
    // The error names the 1-based model position and the 1-based frame slot: the third page of
    // model 9 is Frames[3].
    EXPECT_STREQ(e.what(), "Error !\r\nTfrmBaseFrameClass in ModelList[9].Frames[3] is NIL !");
  }
  ASSERT_EQ(logic.Pages().size(), 2u);
  EXPECT_EQ(logic.Pages()[1].Caption, "Caption TfrmFrameOperatorsVX25");
  EXPECT_EQ(logic.Pages()[0].FileName, "");
  // With two pages built, ItemLinesCount takes VX-25's value of 2500; below, with no page built,
  // it stays at 1.
  EXPECT_EQ(logic.Settings.ItemLinesCount, 2500);

  // A missing first page leaves no page and the count as it was.
  missing = {"TfrmFramePluTableVX25"};
  logic.Settings.ItemLinesCount = 1;
  EXPECT_THROW(logic.BuildPages(), std::runtime_error);
  EXPECT_TRUE(logic.Pages().empty());
  EXPECT_EQ(logic.Settings.ItemLinesCount, 1);
}

// With the page classes this build has registered: a model builds completely, or stops at its
// first page without a class.
TEST(MainLogicRegistry, EveryModelBuildsUpToItsFirstUnregisteredClass) {
  test::ScopedConfigHome config;
  test::TempDir dir;
  test::TestFrameHost host;
  TfmMainLogic logic(host, (dir / "tillprog.INI").string());
  // One logic object builds every model in turn, so each build must replace the previous model's
  // pages.
  for (int m = 1; m <= kModelCount; ++m) {
    const TEcrModel& model = EcrModelAt(m);
    int firstMissing = 0;
    // firstMissing is the 1-based slot of the first page class that is not registered, or 0 if all
    // of them are.
    for (int i = 1; i <= model.FrameCount && firstMissing == 0; ++i)
      if (!FindFrameClass(model.Frames[std::size_t(i - 1)])) firstMissing = i;
    logic.Settings.EcrModelIndex = m;
    SCOPED_TRACE(std::string(model.Name));
    if (firstMissing == 0) {
      ASSERT_NO_THROW(logic.BuildPages());
      ASSERT_EQ(int(logic.Pages().size()), model.FrameCount);
    } else {
      try {
        logic.BuildPages();
        ADD_FAILURE() << "no error for a missing class";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error !\r\nTfrmBaseFrameClass in ModelList[" + std::to_string(m) +
                                             "].Frames[" + std::to_string(firstMissing) + "] is NIL !");
      }
      // The pages before the missing one stay: a miss at slot 3 leaves 2 pages.
      ASSERT_EQ(int(logic.Pages().size()), firstMissing - 1);
    }
    for (std::size_t i = 0; i < logic.Pages().size(); ++i) {
      const TPage& page = logic.Pages()[i];
      EXPECT_EQ(page.Class->Name, model.Frames[i]);
      EXPECT_EQ(page.Caption, page.Class->PageCaption());
      // CliPage must be set for each registered class that a model uses.
      EXPECT_FALSE(page.Class->CliPage.empty());
      EXPECT_EQ(page.Frame->FtpPathVisible(), model.FtpSdPath);
    }
  }
}

// Rows go in through SetAsText, so the texts are parsed as the grid would parse them: empty texts
// leave nulls, and "0" gives a zero price.
TEST_F(MainLogicTest, PageFileRoundTripRemembersTheFileName) {
  logic.BuildPages();
  MemTable& t = Page(0).MemTable;
  const struct {
    int code;
    const char* name;
    const char* price;
    const char* since;
    const char* active;
  } rows[] = {
      {3, "Чай \"зелен\"", "1.50", "01/02/2024", "True"}, {1, "", "0", "", "False"}, {2, "a;b", "", "", ""}};
  for (const auto& r : rows) {
    t.Append();
    t.SetInteger("Code", r.code);
    t.SetAsText(t.FieldIndex("Name"), r.name);
    t.SetAsText(t.FieldIndex("Price"), r.price);
    t.SetAsText(t.FieldIndex("Since"), r.since);
    t.SetAsText(t.FieldIndex("Active"), r.active);
    t.Post();
  }
  t.Edit();
  t.SetString("Name", "edited");  // a pending edit is posted before the save
  const std::string file = (dir / "page.csv").string();
  // SavePage stores the file name on the page; later loads and the data-loss check depend on it.
  logic.SavePage(0, file);
  EXPECT_EQ(logic.Pages()[0].FileName, file);
  const std::string saved = test::ReadFile(file);
  EXPECT_EQ(saved.rfind("\"Code\";\"Name\";\"Price\";\"Since\";\"Active\";\r\n", 0), 0u) << saved;
  // Price has no fixed decimals here, so 1.50 is written as 1.5; the quotes inside the name are
  // doubled.
  EXPECT_NE(saved.find("\"3\";\"Чай \"\"зелен\"\"\";\"1.5\";\"01/02/2024\";\"True\";\r\n"), std::string::npos)
      << saved;

  logic.BuildPages();  // a new page, empty, without a file
  EXPECT_EQ(logic.Pages()[0].FileName, "");
  logic.LoadPage(0, file);
  EXPECT_EQ(logic.Pages()[0].FileName, file);
  // The loaded page saves back to the same bytes, so the rows, their order and their values all
  // survived.
  EXPECT_EQ(CsvTableFormat().SaveToText(Page(0).MemTable), saved);
  EXPECT_EQ(Page(0).MemTable.RecordCount(), 3u);

  logic.NewPage(0);
  EXPECT_TRUE(Page(0).MemTable.IsEmpty());
}

TEST_F(MainLogicTest, LoadAcceptsAByteOrderMarkAndNamesTheLineAndColumnOfAnError) {
  logic.BuildPages();
  struct Case {
    std::string badRow;
    std::string error;
  };
  // An error from a value the field refuses names its column; an error from a BeforePost check or
  // a key violation names only the line.
  const Case cases[] = {
      {"\"3\";\"C\";\"abc\";\r\n",
       "Line 4, column \"Price\" of \"FILE\": 'abc' is not a valid floating point value"},
      {"\"3\";\"C!\";;\r\n", "Line 4 of \"FILE\": No \"!\" in names"},
      {"\"1\";\"again\";;\r\n",
       "Line 4 of \"FILE\": Key violation: index byCode already has a row with Code = 1"},
  };
  for (const Case& c : cases) {
    const std::string file = (dir / "bad.csv").string();
    test::WriteFile(file,
                    "\xEF\xBB\xBF\"code\";\"NAME\";\"price\";\r\n\"1\";\"A\";\"2.5\";\r\n\"2\";\"B\";;\r\n" +
                        c.badRow + "\"9\";\"after\";;\r\n");
    // Code 77 is added before each load; a load replaces the page's rows, so that row must be gone
    // afterwards.
    Page(0).MemTable.Append();  // whatever the page held goes
    Page(0).MemTable.SetInteger("Code", 77);
    Page(0).MemTable.Post();
    try {
      logic.LoadPage(0, file);
      ADD_FAILURE() << "loaded " << c.badRow;
    } catch (const std::runtime_error& e) {
      std::string expected = c.error;
      expected.replace(expected.find("FILE"), 4, file);
      EXPECT_EQ(std::string(e.what()), expected);
    }
    MemTable& t = Page(0).MemTable;
    ASSERT_EQ(t.RecordCount(), 2u) << c.badRow;
    t.First();
    EXPECT_EQ(t.AsString("Name"), "A");
    EXPECT_EQ(t.AsInteger("Price"), 25000);
    EXPECT_EQ(logic.Pages()[0].FileName, "") << "a failed load names no file";
  }
  // A missing file throws as well.
  EXPECT_THROW(logic.LoadPage(0, (dir / "none.csv").string()), std::runtime_error);
}

// The page was saved once, so it keeps that file name; a refused file must change neither the name
// nor the rows.
TEST_F(MainLogicTest, FileOfAnotherKindIsRefusedNamingThePageColumnsAndKeepsTheRows) {
  logic.BuildPages();
  MemTable& t = Page(0).MemTable;
  t.Append();
  t.SetInteger("Code", 77);
  t.Post();
  const std::string kept = (dir / "kept.csv").string();
  logic.SavePage(0, kept);
  const struct {
    const char* content;
    const char* problem;
  } cases[] = {
      {"", "the file is empty"},
      {"\r\n", "the file is empty"},
      {"Row;DepName;VAT;\r\n1;Bread;2;\r\n", "its first line names none of the page's columns"},
      {"\"1\";\"A\";\"2.5\";\r\n", "its first line names none of the page's columns"},
      {"Number,Text\r\n1,A\r\n", "its first line names none of the page's columns"},
      {"Name;Price\r\nA;1\r\n", "its first line does not name the page's key column \"Code\""},
  };
  for (const auto& c : cases) {
    const std::string file = (dir / "other.csv").string();
    test::WriteFile(file, c.content);
    try {
      logic.LoadPage(0, file);
      ADD_FAILURE() << "loaded " << c.content;
    } catch (const std::runtime_error& e) {
      // The refusal names the file, the page caption and the problem, then shows the header that a
      // page file needs, built from the page's columns.
      EXPECT_EQ(std::string(e.what()),
                "\"" + file + "\" is not a file of the page \"" + logic.Pages()[0].Caption +
                    "\": " + c.problem +
                    ".\r\nA page file is a text whose first line names the page's columns, "
                    "each followed by ';':\r\nCode;Name;Price;Since;Active;");
    }
    ASSERT_EQ(t.RecordCount(), 1u) << c.content;
    EXPECT_EQ(t.AsInteger("Code"), 77);
    EXPECT_EQ(logic.Pages()[0].FileName, kept);
  }
}

// The load takes every row and raises a single warning listing what the ECR would not take: the
// missing Price column, a text cut to the field's 20 characters, ';', CR or LF inside a value, and
// a letter the code page lacks. Extra has no column and draws no warning.
TEST_F(MainLogicTest, WriteChecksEveryRowFirstAndLoadWarnsOfTheSame) {
  logic.BuildPages();
  test::FakePage& page = Page(0);
  const std::string file = (dir / "rows.csv").string();
  // Line 2 is fine, line 3 has a field end in its name, lines 4 and 5 (one quoted value over two
  // lines) a line break, line 6 a letter the code page lacks, line 7 one cut to the field's size.
  test::WriteFile(file,
                  "Code;Name;Extra\r\n1;Ann;x\r\n2;\"EV;77;X\";x\r\n3;\"A\r\nB\";x\r\n4;\"Zoë\";x\r\n5;\"" +
                      std::string(24, 'n') + "\";x\r\n");
  logic.LoadPage(0, file);
  ASSERT_EQ(page.MemTable.RecordCount(), 5u);
  ASSERT_EQ(host.kinds, (std::vector<int>{mkWarning}));
  const std::string& warned = host.messages.back();
  for (const char* part :
       {"The file has no column \"Price\"", "Line 7, column \"Name\": 24 characters; the page keeps 20",
        "Line 3, column \"Name\": holds ';'", "Line 4, column \"Name\": holds a CR",
        "Line 4, column \"Name\": holds an LF", "Line 6, column \"Name\": holds 'ë'"})
    EXPECT_NE(warned.find(part), std::string::npos) << part << " in\n" << warned;
  EXPECT_EQ(warned.find("Line 2,"), std::string::npos) << warned;

  try {
    page.FindAction("write")->Execute();
    ADD_FAILURE() << "rows with separators were written";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("3 of 5 rows cannot go to the ECR as they are; nothing was written.\r\n"
                         "Line 3, column \"Name\": holds ';', which the ECR takes as the end of a field\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("Line 6, column \"Name\": holds 'ë'"), std::string::npos) << text;
  }
  EXPECT_EQ(page.writes, 0);

  // Rows added in the grid have no file line: their position names them. A check the rows did not
  // meet when they were posted is run again.
  logic.NewPage(0);
  // Adds twenty-five grid rows; only code 2 is named "Anna", with four letters. Rows typed in the
  // grid have no file line, so they are named by position, as Row 2.
  for (int code = 1; code <= 25; ++code) {
    page.MemTable.Append();
    page.MemTable.SetInteger("Code", code);
    page.MemTable.SetString("Name", code == 2 ? "Anna" : "Al");
    page.MemTable.Post();
  }
  page.FindAction("write")->Execute();
  EXPECT_EQ(page.writes, 1);
  // shortNames turns on a BeforePost rule the posted rows never met. The write check runs it again
  // on each row and refuses only row 2.
  page.shortNames = true;
  try {
    page.FindAction("write")->Execute();
    ADD_FAILURE() << "a row the check refuses was written";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "1 of 25 rows cannot go to the ECR as they are; nothing was written.\r\nRow 2: Names have 3 "
              "letters here\r\n");
  }
  EXPECT_EQ(page.writes, 1);
  // The recheck leaves the table in Browse, with no row left in edit.
  EXPECT_EQ(page.MemTable.State(), TableState::Browse);
}

TEST_F(MainLogicTest, RefusalListsTheFirstTwentyRowsAndCountsTheRest) {
  logic.BuildPages();
  std::string file = "Code;Name;Price;Since;Active\r\n";
  for (int code = 1; code <= 26; ++code) file += std::to_string(code) + ";\"a;b\";;;\r\n";
  test::WriteFile((dir / "many.csv").string(), file);
  logic.LoadPage(0, (dir / "many.csv").string());
  try {
    Page(0).FindAction("write")->Execute();
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("Line 21, column \"Name\""), std::string::npos);
    EXPECT_EQ(text.find("Line 22,"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n... and 6 more\r\n"), std::string::npos) << text;
  }
  EXPECT_EQ(Page(0).writes, 0);
}

// Only whole numbers from 1 to 99 are taken. A refused text returns the error, keeps the old
// number and writes no INI file.
TEST_F(MainLogicTest, LogicalNumberOutsideOneTo99IsRefused) {
  logic.Settings.EcrLogNo = 5;
  for (const char* text : {"0", "100", "abc", "", "-1", "5x", "1.5"}) {
    EXPECT_EQ(logic.SetEcrLogNoText(text), "Error ECR locgical number !\r\nValid number is between 1 and 99.")
        << text;
    EXPECT_EQ(logic.Settings.EcrLogNo, 5);
  }
  EXPECT_FALSE(std::filesystem::exists(Ini())) << "a refused number saves nothing";
  EXPECT_EQ(logic.SetEcrLogNoText("99"), std::nullopt);
  EXPECT_EQ(logic.Settings.EcrLogNo, 99);
  EXPECT_NE(test::ReadFile(Ini()).find("EcrLogNo=99\r\n"), std::string::npos);
  EXPECT_EQ(logic.SetEcrLogNoText(" 1 "), std::nullopt);
  EXPECT_EQ(logic.StatusText(), "ECR Log. No: 1    ECR Server IP: 127.0.0.1    ECR Server Port: 4999");
}

// The last argument says whether a password was typed; when it is false, the masked text is
// ignored and the stored password kept. A port that is not a number, or is above 65535, reads as
// 4999.
TEST_F(MainLogicTest, ServerDialogKeepsTheStoredPasswordUnlessTypedAndReadsBadPortsAs4999) {
  logic.Settings.ServerPassword = "stored";
  logic.SetServer("10.1.1.1", "x12", "********", false);
  EXPECT_EQ(logic.Settings.ServerIP, "10.1.1.1");
  EXPECT_EQ(logic.Settings.ServerPort, 4999);
  EXPECT_EQ(logic.Settings.ServerPassword, "stored");
  logic.SetServer("10.1.1.1", "5005", "typed", true);
  EXPECT_EQ(logic.Settings.ServerPort, 5005);
  EXPECT_EQ(logic.Settings.ServerPassword, "typed");
  logic.SetServer("h", "65536", "", true);
  EXPECT_EQ(logic.Settings.ServerPort, 4999);
  EXPECT_EQ(logic.Settings.ServerPassword, "");
  logic.SetServer("h", "6000", "again", true);
  // The password does not appear in the INI text as typed, yet loading the settings gives it back.
  EXPECT_EQ(test::ReadFile(Ini()).find("again"), std::string::npos);
  TillprogSettings stored;
  stored.LoadSettings(Ini());
  EXPECT_EQ(stored.ServerPassword, "again");
  EXPECT_EQ(stored.ServerPort, 6000);
  // Connection hands the current server settings over in one value.
  const EcrConnection c = logic.Connection();
  EXPECT_EQ(c.ServerIP, "h");
  EXPECT_EQ(c.ServerPort, 6000);
  EXPECT_EQ(c.ServerPassword, "again");

  // FTP access is stored the same way: its password reads back but is not in the file text.
  logic.SetFtpAccess("ftp.h", "u", "ftp-pw");
  stored.LoadSettings(Ini());
  EXPECT_EQ(stored.Host, "ftp.h");
  EXPECT_EQ(stored.Password, "ftp-pw");
  EXPECT_EQ(test::ReadFile(Ini()).find("ftp-pw"), std::string::npos);
}

// ChooseModel returns false for the model already chosen and for positions outside 1 to 19,
// leaving the pages and the INI file untouched. A real change rebuilds the pages and saves the new
// model's name.
TEST_F(MainLogicTest, ChoosingTheCurrentModelChangesNothing) {
  logic.Settings.EcrModelIndex = 9;
  logic.BuildPages();
  EXPECT_FALSE(logic.ChooseModel(9));
  EXPECT_FALSE(logic.ChooseModel(0));
  EXPECT_FALSE(logic.ChooseModel(20));
  EXPECT_FALSE(std::filesystem::exists(Ini()));
  EXPECT_EQ(logic.Pages().size(), 3u);
  EXPECT_TRUE(logic.ChooseModel(17));
  EXPECT_EQ(logic.Pages().size(), 15u);
  EXPECT_NE(test::ReadFile(Ini()).find("EcrModel=KL-200\r\n"), std::string::npos);
}

// PagesHoldingData lists, in page order, the captions of pages whose rows changed since they were
// built, loaded, saved or cleared. ModelSwitchQuestion puts the target model's name and those
// captions after the plain question.
TEST_F(MainLogicTest, AModelSwitchNamesThePagesWhoseRowsItWouldDrop) {
  logic.Settings.EcrModelIndex = 9;  // three pages
  logic.BuildPages();
  const std::string plain = TfmMainLogic::kModelSwitchQuestion;
  EXPECT_EQ(logic.ModelSwitchQuestion(17), plain);  // fresh pages: nothing to lose

  auto addRow = [](MemTable& t, int code, const char* name) {
    t.Append();
    t.SetInteger("Code", code);
    t.SetString("Name", name);
    t.Post();
  };
  addRow(Page(0).MemTable, 1, "read from the ECR");
  addRow(Page(2).MemTable, 1, "typed");
  std::vector<std::string> holding = {logic.Pages()[0].Caption, logic.Pages()[2].Caption};
  EXPECT_EQ(logic.PagesHoldingData(), holding);
  const std::string question = logic.ModelSwitchQuestion(17);
  EXPECT_EQ(question.rfind(plain + "\r\n", 0), 0u) << question;  // the known text stays first
  EXPECT_NE(question.find("KL-200"), std::string::npos);
  EXPECT_NE(question.find("\r\n    " + holding[0] + "\r\n    " + holding[1] + "\r\n"), std::string::npos)
      << question;
  EXPECT_EQ(question.find(logic.Pages()[1].Caption), std::string::npos);

  // An edit of one value counts; so does a deleted row.
  Page(1).MemTable.Append();
  Page(1).MemTable.SetInteger("Code", 5);
  Page(1).MemTable.Post();
  logic.SavePage(1, (dir / "p1.csv").string());
  Page(1).MemTable.Edit();
  Page(1).MemTable.SetString("Name", "x");
  Page(1).MemTable.Post();
  // Page 1 was saved and then edited, so all three pages now hold data.
  EXPECT_EQ(logic.PagesHoldingData().size(), 3u);

  // Saved, loaded or cleared: nothing left to lose.
  logic.SavePage(0, (dir / "p0.csv").string());
  logic.LoadPage(1, (dir / "p1.csv").string());
  logic.NewPage(2);
  EXPECT_TRUE(logic.PagesHoldingData().empty());
  // A delete after the save makes page 0 hold data again.
  Page(0).MemTable.First();
  Page(0).MemTable.Delete();
  EXPECT_EQ(logic.PagesHoldingData(), std::vector<std::string>{logic.Pages()[0].Caption});
}

// BaseTitle drops the last dot-separated part of the version.
TEST_F(MainLogicTest, TitleCarriesThreePartsOfTheVersion) {
  std::string version = VersionNumber();
  version.erase(version.rfind('.'));
  EXPECT_EQ(logic.BaseTitle(), "Tillprog (Bulgaria) v" + version);
}

}  // namespace
}  // namespace till::prog
