// Comparing page files and snapshot folders: rows matched by key, changes field by field, and
// what cannot be compared.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/temp_dir.h"
#include "tool/fleet/snapshot_diff.h"
#include "tool/fleet/snapshot_manifest.h"

namespace till::prog {
namespace {

using test::TempDir;

// Row 3's name holds a separator and doubled quotes, so a naive split on ";" would break it.
const char* kOperators =
    "Number;Name;Password;\r\n"
    "\"1\";\"ANNA\";\"11\";\r\n"
    "\"2\";\"BORIS\";\"22\";\r\n"
    "\"3\";\"SEMI;COLON \"\"Q\"\"\";\"33\";\r\n";

TEST(PageCsv, QuotedValuesKeepSeparatorsQuotesAndLineBreaks) {
  const PageRows page = ParsePageCsv(std::string(kOperators) + "\"4\";\"TWO\r\nLINES\";;\r\n");
  EXPECT_EQ(page.Columns, (std::vector<std::string>{"Number", "Name", "Password"}));
  ASSERT_EQ(page.Rows.size(), 4u);
  EXPECT_EQ(page.Rows[2][1], "SEMI;COLON \"Q\"");
  EXPECT_EQ(page.Rows[3][1], "TWO\r\nLINES");
  EXPECT_EQ(page.Rows[3][2], "");  // a null reads as empty
  // An opened quote that never closes makes the parse throw.
  EXPECT_THROW(ParsePageCsv("A;\r\n\"1;\r\n"), std::runtime_error);
}

TEST(PageDiffRows, RowsMatchByKeyNotByPosition) {
  // Changes come out as Removed 1, Changed 2, Added 9. Row 3 moved but kept its values, so it
  // gives no change.
  const PageRows before = ParsePageCsv(kOperators);
  // Row 1 gone, row 2 renamed, row 3 as it was but later in the file, row 9 new.
  const PageRows after = ParsePageCsv(
      "Number;Name;Password;\r\n"
      "\"9\";\"NEW\";\"99\";\r\n"
      "\"2\";\"BOGDAN\";\"22\";\r\n"
      "\"3\";\"SEMI;COLON \"\"Q\"\"\";\"33\";\r\n");
  const auto changes = DiffPageRows(before, after, {"Number"});
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[0].What, RowChange::Kind::Removed);
  EXPECT_EQ(changes[0].Key, "Number=1");
  // A removed row carries its values as column/value pairs, with Name at index 1.
  EXPECT_EQ(changes[0].Values[1], (std::pair<std::string, std::string>{"Name", "ANNA"}));
  EXPECT_EQ(changes[1].What, RowChange::Kind::Changed);
  EXPECT_EQ(changes[1].Key, "Number=2");
  ASSERT_EQ(changes[1].Fields.size(), 1u);
  EXPECT_EQ(changes[1].Fields[0].Column, "Name");
  EXPECT_EQ(changes[1].Fields[0].Before, "BORIS");
  EXPECT_EQ(changes[1].Fields[0].After, "BOGDAN");
  EXPECT_EQ(changes[2].What, RowChange::Kind::Added);
  EXPECT_EQ(changes[2].Key, "Number=9");

  // Without a key the same files differ row by row: row 1 in every field, row 2 in its name.
  const auto byPosition = DiffPageRows(before, after, {});
  ASSERT_EQ(byPosition.size(), 2u);
  // Without a key, rows are named by 1-based position. Row 3 is equal in both files and gives
  // nothing.
  EXPECT_EQ(byPosition[0].Key, "row 1");
  EXPECT_EQ(byPosition[0].Fields.size(), 3u);
  EXPECT_EQ(byPosition[1].Key, "row 2");
  EXPECT_TRUE(DiffPageRows(before, before, {"Number"}).empty());
}

// The key "number" finds the column "Number" whatever the case, while the Key text uses the name
// as given. Vat is missing before and reads as empty, so row 1's empty Vat is equal and only row 2
// differs.
TEST(PageDiffRows, AColumnOneSideLacksReadsAsEmpty) {
  const PageRows before = ParsePageCsv("Number;Name;\r\n\"1\";\"A\";\r\n\"2\";\"B\";\r\n");
  const PageRows after = ParsePageCsv("Number;Name;Vat;\r\n\"1\";\"A\";\"\";\r\n\"2\";\"B\";\"2\";\r\n");
  const auto changes = DiffPageRows(before, after, {"number"});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].Key, "number=2");
  EXPECT_EQ(changes[0].Fields[0].Column, "Vat");
}

class SnapshotFolders : public ::testing::Test {
 protected:
  // An ECR folder with the given page files (name -> contents; an empty contents: not read).
  std::filesystem::path Ecr(const std::string& snapshot, int ecr,
                            const std::map<std::string, std::string>& pages,
                            const std::string& model = "VX-25RS") {
    // Each ECR gets a folder snapshot/ECRn under the temp dir, holding its page files and a
    // manifest.
    const auto folder = dir / snapshot / ("ECR" + std::to_string(ecr));
    std::filesystem::create_directories(folder);
    SnapshotManifest m;
    m.Ecr = ecr;
    m.Model = model;
    for (const auto& [name, bytes] : pages) {
      SnapshotPage p;
      p.Page = name;
      p.Writable = true;
      // An empty page is recorded as failed, with an error and no file, the way a page that could
      // not be read would be.
      if (bytes.empty()) {
        p.Error = "Connection refused";
      } else {
        p.File = name + ".csv";
        p.Key = {"Number"};
        std::ofstream(folder / p.File, std::ios::binary) << bytes;
        // The hash covers exactly the bytes written, so the manifest agrees with the file on disk.
        p.Sha256 = Sha256Hex(bytes);
      }
      m.Pages.push_back(p);
    }
    WriteManifest(folder, m);
    return folder;
  }
  TempDir dir;
};

TEST_F(SnapshotFolders, ShowsExactlyTheChangedFieldAndNothingForEqualPagesAndEcrs) {
  // The copy differs from kOperators only in row 2's name, BORIS becoming BOGDAN.
  const std::string changed =
      std::string(kOperators).replace(std::string(kOperators).find("BORIS"), 5, "BOGDAN");
  Ecr("a", 1, {{"operators", kOperators}, {"payments", "Number;Name;\r\n\"1\";\"CASH\";\r\n"}});
  Ecr("a", 2, {{"operators", kOperators}});
  Ecr("b", 1, {{"operators", changed}, {"payments", "Number;Name;\r\n\"1\";\"CASH\";\r\n"}});
  Ecr("b", 2, {{"operators", kOperators}});
  const SnapshotDiff diff = DiffSnapshots(dir / "a", dir / "b");
  EXPECT_FALSE(diff.Equal());
  EXPECT_FALSE(diff.HasProblems());
  std::ostringstream text;
  PrintDiffText(text, diff);
  // The text names only pages that differ, so ECR 2 and the equal payments page give no lines.
  EXPECT_EQ(text.str(),
            "ECR 1 operators: 0 added, 0 removed, 1 changed\n"
            "  changed Number=2: Name \"BORIS\" -> \"BOGDAN\";\n");
  const auto json = nlohmann::json::parse(DiffToJson(diff));
  EXPECT_EQ(json["equal"], false);
  ASSERT_EQ(json["ecrs"].size(), 2u);
  // The JSON still lists ECR 2, but with no pages.
  EXPECT_TRUE(json["ecrs"][1]["pages"].empty());
  const auto& page = json["ecrs"][0]["pages"][0];
  EXPECT_EQ(page["page"], "operators");
  EXPECT_EQ(page["changed"][0]["key"], "Number=2");
  EXPECT_EQ(page["changed"][0]["fields"][0],
            (nlohmann::json{{"column", "Name"}, {"before", "BORIS"}, {"after", "BOGDAN"}}));

  const SnapshotDiff same = DiffSnapshots(dir / "a", dir / "a");
  EXPECT_TRUE(same.Equal());
  std::ostringstream none;
  PrintDiffText(none, same);
  EXPECT_EQ(none.str(), "No differences\n");
}

TEST_F(SnapshotFolders, MissingEcrsAndPagesDifferUnreadPagesAndOtherModelsCannotBeCompared) {
  // A holds ECRs 1, 3 and 4 and B holds 1, 2 and 4. Results come in number order: ECR 1 has a page
  // unread in B and payments only in A. ECR 2 is only in B, ECR 3 only in A, and ECR 4's models
  // differ.
  Ecr("a", 1, {{"operators", kOperators}, {"payments", "Number;Name;\r\n"}});
  Ecr("a", 3, {{"operators", kOperators}});
  Ecr("a", 4, {{"operators", kOperators}});
  Ecr("b", 1, {{"operators", ""}});
  Ecr("b", 2, {{"operators", kOperators}});
  Ecr("b", 4, {{"operators", kOperators}}, "KL-200");
  const SnapshotDiff diff = DiffSnapshots(dir / "a", dir / "b");
  EXPECT_TRUE(diff.HasProblems());
  ASSERT_EQ(diff.Ecrs.size(), 4u);
  EXPECT_EQ(diff.Ecrs[0].Pages.size(), 2u);
  EXPECT_NE(diff.Ecrs[0].Pages[0].Problem.value_or("").find("not read in B: Connection refused"),
            std::string::npos);
  EXPECT_EQ(diff.Ecrs[0].Pages[1].OnlyIn, "A");
  EXPECT_EQ(diff.Ecrs[1].Ecr, 2);
  EXPECT_EQ(diff.Ecrs[1].OnlyIn, "B");
  EXPECT_EQ(diff.Ecrs[2].OnlyIn, "A");
  EXPECT_NE(diff.Ecrs[3].Problem.value_or("").find("models differ"), std::string::npos);
  // A folder that does not exist cannot be compared and throws.
  EXPECT_THROW(DiffSnapshots(dir / "a", dir / "nothing-here"), std::runtime_error);
}

TEST_F(SnapshotFolders, TwoSingleEcrFoldersCompareWhateverTheirNumbers) {
  const auto one = Ecr("a", 1, {{"operators", kOperators}});
  const auto five = Ecr("b", 5, {{"operators", kOperators}});
  // Two folders that each hold a single ECR are compared directly, even though one is ECR 1 and
  // the other ECR 5.
  EXPECT_TRUE(DiffSnapshots(one, five).Equal());
  // Listing the parent folder gives its ECR folders with their numbers, here 5.
  EXPECT_EQ(SnapshotEcrFolders(dir / "b").front().first, 5);
}

TEST(SnapshotManifestJson, RoundTripsAndRefusesAManifestWithoutItsEcrOrPages) {
  SnapshotManifest m;
  m.Ecr = 7;
  m.Model = "KL-200";
  // A default time point is the epoch, which UtcTimeText writes in ISO form with a Z suffix.
  m.Time = UtcTimeText(std::chrono::system_clock::time_point{});
  m.Pages = {{"operators", "operators.csv", 10, Sha256Hex("x"), {"Number"}, true, std::nullopt},
             {"items-report", "", 0, "", {}, false, std::string("Code 13")}};
  const SnapshotManifest back = ManifestFromJson(ManifestToJson(m));
  EXPECT_EQ(back.Ecr, 7);
  EXPECT_EQ(back.Time, "1970-01-01T00:00:00Z");
  // Serial is never set here, so the round trip gives false.
  EXPECT_FALSE(back.Serial);
  ASSERT_EQ(back.Pages.size(), 2u);
  EXPECT_EQ(back.Pages[0].Rows, 10);
  EXPECT_EQ(back.Pages[0].Key, std::vector<std::string>{"Number"});
  EXPECT_EQ(back.Pages[1].Error, "Code 13");
  // The manifest is not Complete because one page records an error.
  EXPECT_FALSE(back.Complete());
  // A manifest without "ecr", or without "pages", is refused, and so is text that is not JSON.
  EXPECT_THROW(ManifestFromJson("{\"model\":\"KL-200\",\"pages\":[]}"), std::runtime_error);
  EXPECT_THROW(ManifestFromJson("{\"ecr\":1,\"model\":\"KL-200\"}"), std::runtime_error);
  EXPECT_THROW(ManifestFromJson("not json"), std::runtime_error);
  // The SHA-256 of "abc" as the standard gives it.
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace till::prog
