#include "tool/shell/main_logic.h"

#include <gtest/gtest.h>

#include "common/version.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/main_logic_fixture.h"

namespace till {
namespace {

using test::MainLogicTest;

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
    EXPECT_EQ(Page(i).settingsAtConfigure, Ini());
    EXPECT_FALSE(Page(i).FtpPathVisible());
    EXPECT_EQ(logic.Pages()[i].FileName, "");
  }
  EXPECT_EQ(logic.Settings.ItemLinesCount, 8500);
  EXPECT_EQ(logic.Caption(), logic.BaseTitle() + "  -  VX-25RS");
}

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
    EXPECT_STREQ(e.what(), "Error !\r\nTfrmBaseFrameClass in ModelList[9].Frames[3] is NIL !");
  }
  ASSERT_EQ(logic.Pages().size(), 2u);
  EXPECT_EQ(logic.Pages()[1].Caption, "Caption TfrmFrameOperatorsVX25");
  EXPECT_EQ(logic.Pages()[0].FileName, "");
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
  for (int m = 1; m <= kModelCount; ++m) {
    const TEcrModel& model = EcrModelAt(m);
    int firstMissing = 0;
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
      ASSERT_EQ(int(logic.Pages().size()), firstMissing - 1);
    }
    for (std::size_t i = 0; i < logic.Pages().size(); ++i) {
      const TPage& page = logic.Pages()[i];
      EXPECT_EQ(page.Class->Name, model.Frames[i]);
      EXPECT_EQ(page.Caption, page.Class->PageCaption());
      EXPECT_FALSE(page.Class->CliPage.empty());
      EXPECT_EQ(page.Frame->FtpPathVisible(), model.FtpSdPath);
    }
  }
}

TEST_F(MainLogicTest, PageFileRoundTripRemembersTheFileName) {
  logic.BuildPages();
  MemTable& t = Page(0).MemTable;
  const struct {
    int code;
    const char* name;
    const char* price;
    const char* since;
    const char* active;
  } rows[] = {{3, "Чай \"зелен\"", "1.50", "01/02/2024", "True"}, {1, "", "0", "", "False"}, {2, "a;b", "", "", ""}};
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
  logic.SavePage(0, file);
  EXPECT_EQ(logic.Pages()[0].FileName, file);
  const std::string saved = test::ReadFile(file);
  EXPECT_EQ(saved.rfind("\"Code\";\"Name\";\"Price\";\"Since\";\"Active\";\r\n", 0), 0u) << saved;
  EXPECT_NE(saved.find("\"3\";\"Чай \"\"зелен\"\"\";\"1.5\";\"01/02/2024\";\"True\";\r\n"), std::string::npos) << saved;

  logic.BuildPages();  // a new page, empty, without a file
  EXPECT_EQ(logic.Pages()[0].FileName, "");
  logic.LoadPage(0, file);
  EXPECT_EQ(logic.Pages()[0].FileName, file);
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
  const Case cases[] = {
      {"\"3\";\"C\";\"abc\";\r\n", "Line 4, column \"Price\" of \"FILE\": 'abc' is not a valid floating point value"},
      {"\"3\";\"C!\";;\r\n", "Line 4 of \"FILE\": No \"!\" in names"},
      {"\"1\";\"again\";;\r\n", "Line 4 of \"FILE\": Key violation: index byCode already has a row with Code = 1"},
  };
  for (const Case& c : cases) {
    const std::string file = (dir / "bad.csv").string();
    test::WriteFile(file, "\xEF\xBB\xBF\"code\";\"NAME\";\"price\";\r\n\"1\";\"A\";\"2.5\";\r\n\"2\";\"B\";;\r\n" + c.badRow +
                              "\"9\";\"after\";;\r\n");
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
  EXPECT_THROW(logic.LoadPage(0, (dir / "none.csv").string()), std::runtime_error);
}

TEST_F(MainLogicTest, LogicalNumberOutsideOneTo99IsRefused) {
  logic.Settings.EcrLogNo = 5;
  for (const char* text : {"0", "100", "abc", "", "-1", "5x", "1.5"}) {
    EXPECT_EQ(logic.SetEcrLogNoText(text), "Error ECR locgical number !\r\nValid number is between 1 and 99.") << text;
    EXPECT_EQ(logic.Settings.EcrLogNo, 5);
  }
  EXPECT_FALSE(std::filesystem::exists(Ini())) << "a refused number saves nothing";
  EXPECT_EQ(logic.SetEcrLogNoText("99"), std::nullopt);
  EXPECT_EQ(logic.Settings.EcrLogNo, 99);
  EXPECT_NE(test::ReadFile(Ini()).find("EcrLogNo=99\r\n"), std::string::npos);
  EXPECT_EQ(logic.SetEcrLogNoText(" 1 "), std::nullopt);
  EXPECT_EQ(logic.StatusText(), "ECR Log. No: 1    ECR Server IP: 127.0.0.1    ECR Server Port: 4999");
}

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
  EXPECT_EQ(test::ReadFile(Ini()).find("again"), std::string::npos);
  TillprogSettings stored;
  stored.LoadSettings(Ini());
  EXPECT_EQ(stored.ServerPassword, "again");
  EXPECT_EQ(stored.ServerPort, 6000);
  const EcrConnection c = logic.Connection();
  EXPECT_EQ(c.ServerIP, "h");
  EXPECT_EQ(c.ServerPort, 6000);
  EXPECT_EQ(c.ServerPassword, "again");

  logic.SetFtpAccess("ftp.h", "u", "ftp-pw");
  stored.LoadSettings(Ini());
  EXPECT_EQ(stored.Host, "ftp.h");
  EXPECT_EQ(stored.Password, "ftp-pw");
  EXPECT_EQ(test::ReadFile(Ini()).find("ftp-pw"), std::string::npos);
}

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
  EXPECT_NE(question.find("\r\n    " + holding[0] + "\r\n    " + holding[1] + "\r\n"), std::string::npos) << question;
  EXPECT_EQ(question.find(logic.Pages()[1].Caption), std::string::npos);

  // An edit of one value counts; so does a deleted row.
  Page(1).MemTable.Append();
  Page(1).MemTable.SetInteger("Code", 5);
  Page(1).MemTable.Post();
  logic.SavePage(1, (dir / "p1.csv").string());
  Page(1).MemTable.Edit();
  Page(1).MemTable.SetString("Name", "x");
  Page(1).MemTable.Post();
  EXPECT_EQ(logic.PagesHoldingData().size(), 3u);

  // Saved, loaded or cleared: nothing left to lose.
  logic.SavePage(0, (dir / "p0.csv").string());
  logic.LoadPage(1, (dir / "p1.csv").string());
  logic.NewPage(2);
  EXPECT_TRUE(logic.PagesHoldingData().empty());
  Page(0).MemTable.First();
  Page(0).MemTable.Delete();
  EXPECT_EQ(logic.PagesHoldingData(), std::vector<std::string>{logic.Pages()[0].Caption});
}

TEST_F(MainLogicTest, TitleCarriesThreePartsOfTheVersion) {
  std::string version = VersionNumber();
  version.erase(version.rfind('.'));
  EXPECT_EQ(logic.BaseTitle(), "Tillprog (Bulgaria) v" + version);
}

}  // namespace
}  // namespace till
