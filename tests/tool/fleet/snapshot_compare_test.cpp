// The cells a grid marks when its page is set against a snapshot.
#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"
#include "tool/fleet/snapshot_compare.h"
#include "tool/fleet/snapshot_manifest.h"

namespace till::prog {
namespace {

// The snapshot's header is unquoted while its rows are quoted, and both forms must parse the same
// way.
const char* kSnapshot =
    "Number;Name;Password;\r\n"
    "\"1\";\"ANNA\";\"11\";\r\n"
    "\"2\";\"BORIS\";\"22\";\r\n"
    "\"3\";\"CARLA\";\"33\";\r\n";
// Row 1 gone, row 2 with another password, row 3 as it was, row 0 new before them all.
const char* kCurrent =
    "Number;Name;Password;\r\n"
    "\"0\";\"ZOE\";\"0\";\r\n"
    "\"2\";\"BORIS\";\"99\";\r\n"
    "\"3\";\"CARLA\";\"33\";\r\n";

// Marked cells are keyed by row index in the current table. Row 0 is the new ZOE row, so all three
// of its columns are marked; row 1, BORIS, has only Password marked. ANNA's removed row has no
// current row to mark and shows up only in Removed.
TEST(SnapshotCompare, MarksTheChangedCellsAndEveryCellOfANewRowInTheCurrentTablesOrder) {
  const ChangedCells cells =
      CompareWithSnapshotPage(ParsePageCsv(kSnapshot), ParsePageCsv(kCurrent), {"Number"});
  const std::map<std::size_t, std::set<std::string>> expected = {{0, {"Number", "Name", "Password"}},
                                                                 {1, {"Password"}}};
  EXPECT_EQ(cells.Rows, expected);
  EXPECT_EQ(cells.Changed, 1);
  EXPECT_EQ(cells.Added, 1);
  EXPECT_EQ(cells.Removed, 1);
  // A page compared with itself marks nothing.
  EXPECT_FALSE(CompareWithSnapshotPage(ParsePageCsv(kSnapshot), ParsePageCsv(kSnapshot), {"Number"}).Any());
}

TEST(SnapshotCompare, PagesAreComparedWithTheSnapshotOfTheSameModelOnly) {
  test::TempDir dir;
  std::ofstream(dir / "operators.csv", std::ios::binary) << kSnapshot;
  SnapshotManifest m;
  m.Ecr = 1;
  m.Model = "VX-25RS";
  // The manifest records operators as read, with its file's hash and key, and payments as failed
  // with an error and no file. cliche is not in it at all.
  m.Pages = {{"operators", "operators.csv", 3, Sha256Hex(kSnapshot), {"Number"}, true, std::nullopt},
             {"payments", "", 0, "", {}, true, std::string("Code 13")}};
  WriteManifest(dir.path(), m);
  const auto pages = CompareWithSnapshot(
      dir.path(), "VX-25RS",
      {{"operators", kCurrent}, {"payments", "Number;Name;\r\n"}, {"cliche", "Line;\r\n"}});
  // There is one comparison per current page, in the order the pages were given.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].Cells.Rows.size(), 2u);
  EXPECT_EQ(ComparisonText(pages),
            "operators: 1 changed, 1 added, 1 removed\n"
            "payments: not read in the snapshot: Code 13\n"
            "cliche: not in the snapshot\n");
  // A page with no cells gives "No differences".
  EXPECT_EQ(ComparisonText({PageComparison{"operators", std::nullopt, {}}}), "No differences\n");
  // The snapshot was taken for VX-25RS, so comparing it under KL-200 is refused.
  EXPECT_THROW(CompareWithSnapshot(dir.path(), "KL-200", {}), std::runtime_error);
}

}  // namespace
}  // namespace till::prog
