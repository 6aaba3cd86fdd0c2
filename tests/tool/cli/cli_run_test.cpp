// tillprog-cli's behaviour in the process, with a test page standing for the operators page.
#include <gtest/gtest.h>

#include <sstream>

#include "support/temp_dir.h"
#include "tool/cli/tillprog_cli.h"
#include "tool/shell/config_home.h"
#include "tool/shell/tillprog_settings.h"

namespace till::prog {
namespace {

// Filled by the test page's actions and owned by the fixture, so it outlives every page the CLI
// creates during a run.
struct Record {
  std::vector<int64_t> written;  // codes the write actions saw
  // The connection the host gave the read action, so a test can check which settings and options
  // reached the page.
  EcrConnection connection;
  int runs = 0;
};

// A two-column page under the operators class name whose actions stand in for ECR traffic. Read
// adds three rows, write records every Code, and write-selected records only the selected Codes.
// The remaining actions exercise the file-name prompt, a question, an input box and an error box.
class CliTestPage : public TfrmBaseFrame {
 public:
  CliTestPage(IFrameHost& host, Record& record) : TfrmBaseFrame(host) {
    // This column order is the one the CSV output uses, whatever order an input file lists its
    // headers in.
    MemTable.DefineFields({{"Code", FieldType::Integer, 0, true}, {"Name", FieldType::String, 10, false}});
    MemTable.SetPrimaryIndex("byCode", {"Code"});
    AddAction({"read", "Read", "", "ECRCommands", fpEcrMenu, [this, &record] {
                 ++record.runs;
                 record.connection = Host().Connection();
                 for (int code : {1, 2, 3}) {
                   MemTable.Append();
                   MemTable.SetInteger("Code", code);
                   MemTable.SetString("Name", "op" + std::to_string(code));
                   MemTable.Post();
                 }
               }});
    AddAction({"write", "Write", "", "ECRCommands", fpEcrMenu, [this, &record] {
                 for (Bookmark b : MemTable.Bookmarks())
                   record.written.push_back(MemTable.ValueAt(b, 0).AsNumber());
               }});
    // UsesSelection marks the form that --rows switches write to; naming it directly without
    // --rows is refused.
    TFrameAction selected{"write-selected", "Write selected", "", "ECRCommands", fpEcrMenu, [this, &record] {
                            for (Bookmark b : MemTable.SelectedRows())
                              record.written.push_back(MemTable.ValueAt(b, 0).AsNumber());
                          }};
    selected.UsesSelection = true;
    AddAction(selected);
    // The first FILE argument answers AskCommandFileName; without it the run is a usage error, and
    // a name that is too long is refused with status 1.
    AddAction({"make-read-file", "Make read file", "", "FileCommands", fpFtpMenu, [this] {
                 if (AskCommandFileName()) MakeReadFile(CommandFileName, ".RO");
               }});
    // The question needs --yes on the command line; with it the answer is Yes and the table
    // empties.
    AddAction({"delete-all", "Delete all", "", "ECRCommands", fpEcrMenu, [this] {
                 if (ShowMessageBox("Delete ALL operators ?", mkQuestion, MessageButtons::YesNo) ==
                     MessageResult::Yes)
                   MemTable.EmptyTable();
               }});
    // The count argument answers the input box, and SetItemLinesCount stores it in tillprog.INI.
    AddAction({"set-count", "Set count", "", "TableCommands", fpPopup, [this] {
                 if (auto v = Host().InputText("t", "Count:", "")) Host().SetItemLinesCount(std::stoi(*v));
               }});
    // An error box ends the run with status 1, its text printed after the tillprog-cli: prefix.
    AddAction({"fail", "Fail", "", "ECRCommands", fpEcrMenu, [] { ShowMessageBox("It broke", mkError); }});
  }
  int GetTableNumber() const override { return 2; }
  static std::string PageCaption() { return "Operators"; }
};

class CliRunTest : public ::testing::Test {
 protected:
  // Registers only the test page, as TfrmFrameOperators; FindClass returns null for every other
  // class, which the models list shows as (missing).
  CliRunTest() {
    env.ProgramDir = dir.path().string();
    pageClass = TFrameClass{"TfrmFrameOperators", "operators", [] { return std::string("Operators"); },
                            [this](IFrameHost& h) -> std::unique_ptr<TfrmBaseFrame> {
                              // Each page the CLI creates shares the fixture's single Record.
                              return std::make_unique<CliTestPage>(h, record);
                            }};
    env.FindClass = [this](std::string_view name) -> const TFrameClass* {
      return name == "TfrmFrameOperators" ? &pageClass : nullptr;
    };
  }

  // Runs the CLI in-process with emptied output streams and input as standard input, returning its
  // exit status.
  int Run(std::vector<std::string> args, const std::string& input = {}) {
    std::istringstream in(input);
    out.str({});
    err.str({});
    return RunTillprogCli(args, in, out, err, env);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  test::ScopedConfigHome config;
  test::TempDir dir;
  CliEnvironment env;
  TFrameClass pageClass;
  Record record;
  std::ostringstream out, err;
};

TEST_F(CliRunTest, ModelsListThePagesAndTheMissingClasses) {
  ASSERT_EQ(Run({"models"}), 0) << err.str();
  const std::string text = out.str();
  // The first VX-25RS page has no registered class here, so it is listed as (missing), while
  // operators resolves to the test page.
  EXPECT_NE(text.find(" 1  VX-25RS  (item lines 8500, line width 32, FTP/SD no)\n"
                      "     1  (missing)           TfrmFramePluDatabaseItemsBG\n"
                      "     2  operators           TfrmFrameOperators\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("19  KL-200 Extra"), std::string::npos);
}

TEST_F(CliRunTest, PageTheModelLacksIsRefused) {
  // The missing page is found before any action runs, so record.runs stays 0.
  EXPECT_EQ(Run({"--model", "VX-25", "operators", "read"}), 1);
  EXPECT_NE(err.str().find("The model VX-25 has no page \"operators\""), std::string::npos) << err.str();
  EXPECT_EQ(record.runs, 0);
  // An unknown page name or model is a usage error (2), unlike a real page that this model lacks
  // (1).
  EXPECT_EQ(Run({"--model", "VX-25RS", "nonsense", "read"}), 2);
  EXPECT_EQ(Run({"--model", "VX-99", "operators", "read"}), 2);
  EXPECT_NE(err.str().find("Unknown model \"VX-99\""), std::string::npos);
  EXPECT_EQ(Run({"operators", "bogus"}), 2);
  // The refusal lists the page's actions in the order AddAction registered them.
  EXPECT_NE(err.str().find("no action \"bogus\". Actions: read write write-selected"), std::string::npos)
      << err.str();
  EXPECT_EQ(Run({"operators"}), 2);
  EXPECT_EQ(Run({"operators", "--help"}), 0);
  EXPECT_NE(out.str().find("write-selected"), std::string::npos);
  // A page's help also names the table's columns.
  EXPECT_NE(out.str().find("Columns: Code Name"), std::string::npos);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("Usage: tillprog-cli"), std::string::npos);
}

TEST_F(CliRunTest, ReadWritesTheTableToStandardOutputOrToTheFile) {
  ASSERT_EQ(Run({"operators", "read"}), 0) << err.str();
  EXPECT_EQ(out.str(), "\"Code\";\"Name\";\r\n\"1\";\"op1\";\r\n\"2\";\"op2\";\r\n\"3\";\"op3\";\r\n");
  ASSERT_EQ(Run({"operators", "read", "-o", Path("ops.csv")}), 0) << err.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(test::ReadFile(dir / "ops.csv"),
            "\"Code\";\"Name\";\r\n\"1\";\"op1\";\r\n\"2\";\"op2\";\r\n\"3\";\"op3\";\r\n");
  // show prints what -i loaded (a byte-order mark is accepted).
  test::WriteFile(dir / "in.csv", "\xEF\xBB\xBFName;Code\r\nx;9\r\n");
  // Columns are matched by header name and a leading byte-order mark is skipped, so Name;Code
  // loads and prints in the table's Code;Name order.
  ASSERT_EQ(Run({"operators", "show", "-i", Path("in.csv")}), 0) << err.str();
  EXPECT_EQ(out.str(), "\"Code\";\"Name\";\r\n\"9\";\"x\";\r\n");
  // A write prints nothing unless asked.
  ASSERT_EQ(Run({"operators", "write", "-i", Path("ops.csv")}), 0) << err.str();
  EXPECT_EQ(out.str(), "");
  // Without --rows, write runs on every loaded row: codes 1, 2 and 3 from the file the earlier
  // read produced.
  EXPECT_EQ(record.written, (std::vector<int64_t>{1, 2, 3}));
  test::WriteFile(dir / "bad.csv", "Code;Name\r\n1;a\r\nzz;b\r\n");
  EXPECT_EQ(Run({"operators", "write", "-i", Path("bad.csv")}), 1);
  EXPECT_NE(err.str().find("tillprog-cli: Line 3, column \"Code\""), std::string::npos) << err.str();
}

TEST_F(CliRunTest, RowsPickTheSelectedFormOfTheAction) {
  test::WriteFile(dir / "ops.csv", "Code;Name\r\n10;a\r\n20;b\r\n30;c\r\n40;d\r\n");
  // --rows 1,3-4 runs write-selected with rows 1, 3 and 4 (counted from 1) selected, so codes 10,
  // 30 and 40 are written.
  ASSERT_EQ(Run({"operators", "write", "-i", Path("ops.csv"), "--rows", "1,3-4"}), 0) << err.str();
  EXPECT_EQ(record.written, (std::vector<int64_t>{10, 30, 40}));
  // A row past the four loaded rows is a usage error that gives the table's size.
  EXPECT_EQ(Run({"operators", "write", "-i", Path("ops.csv"), "--rows", "5"}), 2);
  EXPECT_NE(err.str().find("Row 5 is not in the table (it has 4 rows"), std::string::npos) << err.str();
  // Naming the selected form without --rows is a usage error, and so is --rows on read, which has
  // no selected form.
  EXPECT_EQ(Run({"operators", "write-selected", "-i", Path("ops.csv")}), 2);
  EXPECT_EQ(Run({"operators", "read", "--rows", "1"}), 2);
}

TEST_F(CliRunTest, ArgumentsAnswerTheFileAndInputBoxesInOrder) {
  ASSERT_EQ(Run({"operators", "make-read-file", Path("R.txt")}), 0) << err.str();
  EXPECT_EQ(test::ReadFile(dir / "R.txt"), ".RO\r\nR2;0;\r\n");
  EXPECT_EQ(Run({"operators", "make-read-file"}), 2);  // a usage error
  EXPECT_NE(err.str().find("make-read-file needs a FILE argument"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"operators", "make-read-file", Path("ABCDEFGHIJKLMNOPQRSTUVWXYZ.t")}), 1);
  EXPECT_NE(err.str().find("tillprog-cli: The file name is too long!"), std::string::npos) << err.str();
  EXPECT_EQ(Run({"operators", "fail"}), 1);
  EXPECT_NE(err.str().find("tillprog-cli: It broke"), std::string::npos);

  // The count goes to the settings file, the run's overrides do not.
  ASSERT_EQ(Run({"--ecr", "7", "--model", "VX-25RS-04", "operators", "set-count", "123"}), 0) << err.str();
  TillprogSettings stored;
  stored.LoadSettings(Path("tillprog.INI"));
  // --ecr 7 and --model apply only to that run: the stored EcrLogNo and model index still read 1,
  // while the count was saved.
  EXPECT_EQ(stored.ItemLinesCount, 123);
  EXPECT_EQ(stored.EcrLogNo, 1);
  EXPECT_EQ(stored.EcrModelIndex, 1);
}

TEST_F(CliRunTest, QuestionsNeedYes) {
  test::WriteFile(dir / "ops.csv", "Code;Name\r\n10;a\r\n");
  // The command line lacks its --yes: a usage error.
  EXPECT_EQ(Run({"operators", "delete-all", "-i", Path("ops.csv"), "-o", Path("after.csv")}), 2);
  EXPECT_NE(err.str().find("Delete ALL operators ?"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--yes"), std::string::npos);
  // The refusal happens before any output, so the -o file is never created.
  EXPECT_FALSE(std::filesystem::exists(dir / "after.csv"));
  ASSERT_EQ(Run({"--yes", "operators", "delete-all", "-i", Path("ops.csv"), "-o", Path("after.csv")}), 0)
      << err.str();
  // After delete-all, only the header row remains.
  EXPECT_EQ(test::ReadFile(dir / "after.csv"), "\"Code\";\"Name\";\r\n");
}

TEST_F(CliRunTest, ConnectionComesFromSettingsAndTheRunsOptions) {
  TillprogSettings s;
  s.ServerIP = "10.9.9.9";
  s.ServerPort = 5100;
  s.ServerPassword = "from-ini";
  s.EcrLogNo = 4;
  s.SaveSettings(Path("tillprog.INI"));
  // With no options, the connection comes entirely from the saved settings.
  ASSERT_EQ(Run({"operators", "read"}), 0) << err.str();
  EXPECT_EQ(record.connection.ServerIP, "10.9.9.9");
  EXPECT_EQ(record.connection.ServerPort, 5100);
  EXPECT_EQ(record.connection.ServerPassword, "from-ini");
  EXPECT_EQ(record.connection.EcrLogNo, 4);
  // The host:port form, --ecr and a password read from standard input all override the saved
  // settings; the password line's CRLF is dropped.
  ASSERT_EQ(Run({"--server", "127.0.0.1:6000", "--ecr", "99", "--password-stdin", "operators", "read"},
                "typed\r\n"),
            0)
      << err.str();
  EXPECT_EQ(record.connection.ServerIP, "127.0.0.1");
  EXPECT_EQ(record.connection.ServerPort, 6000);
  EXPECT_EQ(record.connection.ServerPassword, "typed");
  EXPECT_EQ(record.connection.EcrLogNo, 99);
  // 0 and 100 fall outside 1 to 99 and abc is not a number; all three give status 2 and the same
  // message.
  for (const char* bad : {"0", "100", "abc"}) {
    EXPECT_EQ(Run({"--ecr", bad, "operators", "read"}), 2) << bad;
    EXPECT_NE(err.str().find("Error ECR locgical number !\nValid number is between 1 and 99."),
              std::string::npos);
  }
}

}  // namespace
}  // namespace till::prog
