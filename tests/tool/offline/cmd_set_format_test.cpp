/*
 * Tests the names and line formats of a command set and TCmdFileBuilder, which turns page files
 * into set copies and entries. Names carry a six-digit serial, with RPT or PRG added for the
 * report and programming kinds. IsPlainFileName admits only a bare name inside one folder. The
 * builder writes each source with commands as an upper-cased, code-converted copy next to it, and
 * lists LOGNR, one EXEC per copy and RESP.
 */
#include <gtest/gtest.h>

#include "common/code_tables.h"
#include "tests/tool/offline/offline_fixture.h"
#include "tool/offline/cmd_file_builder.h"
#include "tool/offline/cmd_file_lines.h"
#include "tool/offline/cmd_set_names.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/plain_file_name.h"

namespace till::prog {
namespace {

using test::Lines;
using test::MakeFile;
using test::ReadFile;
using test::TempDir;

TEST(CmdSetNames, LinesAndNamesOfEachKind) {
  // The number is padded to two digits.
  EXPECT_EQ(LogNrLine(7), "LOGNR=07;");
  EXPECT_EQ(LogNrLine(12), "LOGNR=12;");
  // An empty response field still leaves the trailing ";;".
  EXPECT_EQ(ExecLine("PLU_000123.TXT", ""), "EXEC=PLU_000123.TXT;;");
  // Day and month are padded to two digits and the year to four, with no closing semicolon.
  EXPECT_EQ(DateLine(1, 2, 2024), "DATE=01.02.2024");

  const std::string s = PadSerialNumber("45");
  EXPECT_EQ(s, "000045");
  struct Case {
    CmdSetKind kind;
    const char* cmd;
    const char* rsp;
  };
  for (const Case& c : {Case{CmdSetKind::Report, "CMD_RPT_000045.CMD", "RSP_RPT_000045.RSP"},
                        Case{CmdSetKind::Programming, "CMD_PRG_000045.CMD", "RSP_PRG_000045.RSP"},
                        Case{CmdSetKind::General, "CMD_000045.CMD", "RSP_000045.RSP"}}) {
    EXPECT_EQ(CmdFileName(c.kind, s), c.cmd);
    EXPECT_EQ(RspFileName(c.kind, s), c.rsp);
  }
  // Six digits pass unchanged and empty stays empty; seven characters or a non-digit throw.
  EXPECT_EQ(PadSerialNumber("123456"), "123456");
  EXPECT_EQ(PadSerialNumber(""), "");
  EXPECT_THROW(PadSerialNumber("1234567"), EOfflineError);
  EXPECT_THROW(PadSerialNumber("12a"), EOfflineError);

  // The stem ends at the first dot, so "a.b.txt" gives "a", and the copy always ends in ".TXT". A
  // response name adds "_R_" and takes the given extension, or ".RSP" when it is empty.
  EXPECT_EQ(SetCopyName("OPER.txt", "000123"), "OPER_000123.TXT");
  EXPECT_EQ(SetCopyName("a.b.txt", "000123"), "a_000123.TXT");
  EXPECT_EQ(ResponseFileName("DEP.txt", "000045", ".RDP"), "DEP_R_000045.RDP");
  EXPECT_EQ(ResponseFileName("DEP.txt", "000045", ""), "DEP_R_000045.RSP");
}

TEST(PlainFileName, OnlyNamesInsideTheFolderPass) {
  for (const char* good : {"RSP_000001.RSP", "DEP_R_000045.RDP", "a b.txt", "x"}) {
    EXPECT_TRUE(IsPlainFileName(good)) << good;
  }
  // Rejected: empty, dot names, any slash or backslash, ".." anywhere, and control characters such
  // as CR, LF, tab and 0x7f.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "..\\x", "x..", "sub/..",
                          "a..b", "a\rDELE b.txt", "a\nb", "tab\tname", "del\x7f"}) {
    EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    EXPECT_THROW(CheckPlainFileName(bad), EOfflineError) << bad;
  }
}

TEST(CmdFileBuilder, BuildsCopiesAndExecLinesOfEveryKindOfFile) {
  TempDir dir;
  const auto pages = dir.path() / "pages";
  const auto dep = MakeFile(pages, "DEP.txt", {".RDP", "R16;0;"});
  const auto plu = MakeFile(pages, "PLU.txt", {"W0;1;1;bread;1.20;0;1;1;1;0;0;0;0;"});
  const auto oper = MakeFile(pages, "OPER.txt", {"R2;0;"});
  const auto rpt = MakeFile(pages, "REP.txt", {".RRI", "T0;0;"});
  const auto print = MakeFile(pages, "hello.txt", {"PHello"});
  const auto empty = MakeFile(pages, "EMPTY.txt", {});
  const auto onlyExt = MakeFile(pages, "EXT.txt", {".RO"});

  const TCmdFileBuilder builder(CmdSetKind::General, 7, "000045", 1);
  // Output keeps the group order: REP, PLU, DEP, OPER, hello. EMPTY and EXT, which holds only an
  // extension line, get no entry. PLU and hello get an empty response field, and OPER, without an
  // extension line, gets .RSP.
  const auto entries = builder.Build({{rpt}, {plu, empty}, {dep, oper, onlyExt}, {print}});

  std::vector<std::string> lines;
  for (const auto& e : entries) lines.push_back(e.Line);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "LOGNR=07;",
                       "EXEC=REP_000045.TXT;REP_R_000045.RRI;",
                       "EXEC=PLU_000045.TXT;;",
                       "EXEC=DEP_000045.TXT;DEP_R_000045.RDP;",
                       "EXEC=OPER_000045.TXT;OPER_R_000045.RSP;",
                       "EXEC=hello_000045.TXT;;",
                       "RESP=RSP_000045.RSP;",
                   }));
  // Entry 3 is DEP after LOGNR, REP and PLU; copies are written next to their sources in pages.
  EXPECT_EQ(entries[3].Caption, "Execute the file: DEP_000045.TXT");
  EXPECT_EQ(entries[3].EntryPath, (pages / "DEP_000045.TXT").string());
  EXPECT_EQ(entries.front().Caption, "Logical number of ECR: 07");
  EXPECT_EQ(entries.back().Caption, "Result file: RSP_000045.RSP");

  // The response extension line is no command: the copy holds only the command lines, in
  // the ECR's code (lower-case Latin goes as upper case through the send map).
  EXPECT_EQ(ReadFile(pages / "DEP_000045.TXT"), "R16;0;\r\n");
  EXPECT_EQ(ReadFile(pages / "PLU_000045.TXT"), "W0;1;1;BREAD;1.20;0;1;1;1;0;0;0;0;\r\n");
  // An empty source gets no copy.
  EXPECT_FALSE(std::filesystem::exists(pages / "EMPTY_000045.TXT"));
}

TEST(CmdFileBuilder, TranslatesUtf8ThroughCodePageAndSendMap) {
  TempDir dir;
  // "Хляб" in UTF-8; code table 1 works in CP1251.
  const auto src = MakeFile(dir.path(), "PLU.txt", {"W0;1;1;\xD0\xA5\xD0\xBB\xD1\x8F\xD0\xB1;"});
  const TCmdFileBuilder builder(CmdSetKind::Programming, 1, "000001", 1);
  builder.Build({{}, {src}, {}, {}});
  const CodeTable& t = CodeTableBytes(1);
  std::string expected = "W0;1;1;";
  // Each letter goes through its CP1251 code and then the send map at kSendMapOffset.
  for (const unsigned char cp1251 : {0xD5, 0xEB, 0xFF, 0xE1})
    expected += static_cast<char>(t[kSendMapOffset + cp1251]);
  expected += ";\r\n";
  EXPECT_EQ(ReadFile(dir.path() / "PLU_000001.TXT"), expected);

  // A file from an older installation, already in the code page, reads the same.
  test::WriteFile(dir.path() / "OLD.txt", "W0;1;1;\xD5\xEB\xFF\xE1;\r\n");
  // Both the UTF-8 source and the one already in the code page end up as the same bytes.
  builder.Build({{}, {dir.path() / "OLD.txt"}, {}, {}});
  EXPECT_EQ(ReadFile(dir.path() / "OLD_000001.TXT"), expected);
}

TEST(CmdFileBuilder, TableCommandFileWithAByteOrderMarkIsAccepted) {
  TempDir dir;
  // The byte order mark before the first line is skipped, so ".RDP" is still seen as the extension
  // line and W2 is kept unchanged.
  test::WriteFile(dir.path() / "DEP.txt", "\xEF\xBB\xBF.RDP\r\nR16;0;\r\n");
  test::WriteFile(dir.path() / "OPER.txt", "\xEF\xBB\xBFW2;1;ANN;42;\r\n");
  const TCmdFileBuilder builder(CmdSetKind::General, 1, "000007", 1);
  const auto entries = builder.Build({{}, {dir.path() / "OPER.txt"}, {dir.path() / "DEP.txt"}, {}});
  std::vector<std::string> lines;
  for (const auto& e : entries) lines.push_back(e.Line);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"LOGNR=01;", "EXEC=OPER_000007.TXT;;",
                                      "EXEC=DEP_000007.TXT;DEP_R_000007.RDP;", "RESP=RSP_000007.RSP;"}));
  EXPECT_EQ(ReadFile(dir.path() / "DEP_000007.TXT"), "R16;0;\r\n");
  EXPECT_EQ(ReadFile(dir.path() / "OPER_000007.TXT"), "W2;1;ANN;42;\r\n");
}

TEST(CmdFileBuilder, ModeZeroWithOneReportFileGivesThreeEntries) {
  TempDir dir;
  const auto rpt = MakeFile(dir.path(), "REP.txt", {".RRI", "T0;0;"});
  // One report file in the first group gives LOGNR, EXEC and RESP, with RPT in the set names.
  const TCmdFileBuilder builder(CmdSetKind::Report, 1, "000045", 1);
  const auto entries = builder.Build({{rpt}, {}, {}, {}});
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].Line, "EXEC=REP_000045.TXT;REP_R_000045.RRI;");
  EXPECT_EQ(entries[2].Line, "RESP=RSP_RPT_000045.RSP;");
  EXPECT_EQ(builder.CmdName(), "CMD_RPT_000045.CMD");
}

}  // namespace
}  // namespace till::prog
