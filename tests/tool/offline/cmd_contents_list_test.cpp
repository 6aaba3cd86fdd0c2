/*
 * Tests TCmdContentsList, the ordered entries of a command file. The first (LOGNR) and last (RESP)
 * entries stay fixed while EXEC entries move among themselves. Inserted DISP, BEEP and BREAK lines
 * go before the selection or before the last entry. Save moves the page copies into the output
 * folder and only then writes the CMD file with CR LF line ends.
 */
#include <gtest/gtest.h>

#include "tests/tool/offline/offline_fixture.h"
#include "tool/offline/cmd_contents_list.h"
#include "tool/offline/cmd_file_builder.h"
#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/offline_error.h"

namespace till::prog {
namespace {

using test::MakeFile;
using test::ReadFile;
using test::TempDir;

// LOGNR, three EXEC entries A B C, RESP.
TCmdContentsList FiveEntries() {
  // Indexes: 0 LOGNR, 1 A, 2 B, 3 C, 4 RESP.
  TCmdContentsList list;
  list.Assign({LogNrEntry(1), ExecEntry("A", "/a/A", ""), ExecEntry("B", "/a/B", ""),
               ExecEntry("C", "/a/C", ""), RespEntry("RSP_000001.RSP")});
  return list;
}

// One letter per entry: the EXEC name, else the first character of the line, so LOGNR gives L and
// RESP gives R.
std::string Order(const TCmdContentsList& list) {
  std::string names;
  for (const auto& e : list.Entries()) names += e.IsExec() ? e.EntryName : e.Line.substr(0, 1);
  return names;
}

TEST(CmdContentsList, MoveRulesKeepFirstAndLastInPlace) {
  struct Case {
    int selected;
    bool up;
    bool moved;
    const char* order;
    int selectedAfter;
  };
  // L = logical number, R = result file.
  const Case cases[] = {
      {0, false, false, "LABCR", 0},                                // the first entry never moves
      {0, true, false, "LABCR", 0},  {4, true, false, "LABCR", 4},  // the last entry never moves
      {4, false, false, "LABCR", 4}, {1, true, false, "LABCR", 1},  // nothing moves into the first place
      {3, false, false, "LABCR", 3},                                // nor into the last
      {1, false, true, "LBACR", 2},  {3, true, true, "LACBR", 2},  {-1, true, false, "LABCR", -1},
  };
  // Selected 1 moving down swaps A and B into LBACR, and the selection follows to 2. Selected 3
  // moving up gives LACBR, again selecting 2. A move that would reach slot 0 or slot 4 returns
  // false, as does any move with nothing selected (-1).
  for (const Case& c : cases) {
    TCmdContentsList list = FiveEntries();
    list.Select(c.selected);
    EXPECT_EQ(c.up ? list.MoveUp() : list.MoveDown(), c.moved) << c.selected << c.up;
    EXPECT_EQ(Order(list), c.order) << c.selected << c.up;
    EXPECT_EQ(list.Selected(), c.selectedAfter) << c.selected << c.up;
  }
}

TEST(CmdContentsList, DisplayBeepAndStopGoBeforeSelectedOrBeforeLast) {
  struct Case {
    int selected;
    const char* order;  // D display, P beep, S stop
  };
  // With 2 (B) selected, D and P land at 2 and 3 and push B to 4. With nothing, the first or the
  // last selected, they land before R.
  for (const Case& c : {Case{-1, "LABCDPR"}, Case{0, "LABCDPR"}, Case{2, "LADPBCR"}, Case{4, "LABCDPR"}}) {
    TCmdContentsList list = FiveEntries();
    list.Select(c.selected);
    // True adds the BEEP line after DISP; with false only DISP is added, which is why the list
    // below has seven entries.
    list.InsertDisplayText("Hello", true, 1);
    std::string order;
    for (const auto& e : list.Entries()) {
      // BEEP is mapped to P so it cannot be confused with the EXEC entry named B.
      order += e.IsExec() ? e.EntryName : e.Line == "BEEP;" ? "P" : e.Line.substr(0, 1);
    }
    EXPECT_EQ(order, c.order) << c.selected;
  }
  TCmdContentsList list = FiveEntries();
  list.InsertDisplayText("Hello", false, 1);
  // DISP sits at 5 before R; the stop goes in front of A at 1, and A and its selection shift to 2.
  list.Select(1);
  list.InsertStop();
  const auto& e = list.Entries();
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[1].Caption, "STOP");
  EXPECT_EQ(e[1].Line, "BREAK;");
  EXPECT_EQ(e[2].EntryName, "A");  // the selection stays on its entry
  EXPECT_EQ(list.Selected(), 2);
  EXPECT_EQ(e[5].Caption, "Print of text: Hello");
  EXPECT_EQ(e[5].Line, "DISP=Hello;");
  EXPECT_EQ(e[6].Line, "RESP=RSP_000001.RSP;");
  // The 17-character text is refused with an EOfflineError.
  EXPECT_THROW(list.InsertDisplayText("seventeen chars!!", false, 1), EOfflineError);
}

TEST(CmdContentsList, SavingMovesTheCopiesThenWritesTheCmdFile) {
  TempDir dir;
  const auto pages = dir.path() / "pages";
  const auto out = dir.path() / "set";
  std::filesystem::create_directories(out);
  const auto dep = MakeFile(pages, "DEP.txt", {".RDP", "R16;0;"});
  const auto plu = MakeFile(pages, "PLU.txt", {"W0;1;1;A;1.00;0;1;1;1;0;0;0;0;"});
  // Kind General, logical number 5, serial "000123". Build writes the copies PLU_000123.TXT and
  // DEP_000123.TXT next to the page files, and DEP's .RDP line gives it a response name.
  const TCmdFileBuilder builder(CmdSetKind::General, 5, "000123", 1);
  TCmdContentsList list;
  list.Assign(builder.Build({{}, {plu}, {dep}, {}}));
  list.InsertStop();

  const auto path = list.Save(out, builder.CmdName());
  EXPECT_EQ(path, out / "CMD_000123.CMD");
  EXPECT_EQ(ReadFile(path),
            "LOGNR=05;\r\nEXEC=PLU_000123.TXT;;\r\nEXEC=DEP_000123.TXT;DEP_R_000123.RDP;\r\nBREAK;\r\n"
            "RESP=RSP_000123.RSP;\r\n");
  EXPECT_TRUE(std::filesystem::exists(out / "PLU_000123.TXT"));
  EXPECT_FALSE(std::filesystem::exists(pages / "PLU_000123.TXT"));  // moved, not copied
  EXPECT_TRUE(std::filesystem::exists(pages / "PLU.txt"));          // the page's file stays
  // After saving, the selection is on the last entry.
  EXPECT_EQ(list.Selected(), list.Count() - 1);
  EXPECT_EQ(list.NameLabel(), "Name of command file: CMD_000123.CMD");

  // Saved again into the same folder: nothing to copy, only the CMD file is written.
  const auto before = std::filesystem::last_write_time(out / "DEP_000123.TXT");
  std::filesystem::remove(path);
  list.Save(out, builder.CmdName());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::last_write_time(out / "DEP_000123.TXT"), before);
}

TEST(CmdContentsList, AMissingCopyStopsTheSaveWithoutACmdFile) {
  TempDir dir;
  const auto pages = dir.path() / "pages";
  const auto out = dir.path() / "set";
  std::filesystem::create_directories(out);
  const auto a = MakeFile(pages, "A.txt", {"R2;0;"});
  const auto b = MakeFile(pages, "B.txt", {"R6;0;"});
  // Build makes A_000001.TXT and B_000001.TXT in pages. Removing B's copy makes Save fail at B
  // after A has moved, so no CMD file is written and SavedPath stays empty.
  const TCmdFileBuilder builder(CmdSetKind::Programming, 1, "000001", 1);
  TCmdContentsList list;
  list.Assign(builder.Build({{}, {a, b}, {}, {}}));
  std::filesystem::remove(pages / "B_000001.TXT");
  try {
    list.Save(out, builder.CmdName());
    FAIL() << "saved without B";
  } catch (const EOfflineError& e) {
    EXPECT_EQ(std::string(e.what()), "File name: " + (pages / "B_000001.TXT").string() + "\r\nnot exsist!");
  }
  EXPECT_TRUE(std::filesystem::exists(out / "A_000001.TXT"));  // moved before the stop
  EXPECT_FALSE(std::filesystem::exists(out / "CMD_PRG_000001.CMD"));
  EXPECT_TRUE(list.SavedPath().empty());
}

}  // namespace
}  // namespace till::prog
