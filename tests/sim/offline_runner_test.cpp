/*
 * Builds folders of CMD files and the text files they name, runs OfflineRunner over them against
 * an EcrTableStore, and checks its result. It looks at which tables were written and which
 * response files appeared. The runner's number picks the CMD files it treats as its own by the
 * digits in their names.
 */
#include <gtest/gtest.h>

#include "sim/ecr_model_layout.h"
#include "sim/ecr_tables.h"
#include "sim/offline_runner.h"
#include "tests/support/temp_dir.h"

namespace till::sim {
namespace {

using test::TempDir;

// Creates the folder when needed and ends every line with CR LF, the ending that Lines expects
// from files the runner writes.
void MakeFile(const std::filesystem::path& folder, const std::string& name,
              const std::vector<std::string>& lines) {
  std::filesystem::create_directories(folder);
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  test::WriteFile(folder / name, text);
}

// The lines of a file the ECR wrote; every line must end with CR LF.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  const std::string text = test::ReadFile(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // An empty file gives no lines; a last fragment without CR LF fails the test and is dropped.
  while (start < text.size()) {
    const std::size_t eol = text.find("\r\n", start);
    if (eol == std::string::npos) {
      ADD_FAILURE() << path << " has a line without CR LF";
      break;
    }
    lines.push_back(text.substr(start, eol - start));
    start = eol + 2;
  }
  return lines;
}

TEST(OfflineRunner, ExecutesUntilBreakAndStaysInsideItsFolder) {
  TempDir dir;
  const auto card = dir.path() / "card";
  MakeFile(card, "W_000012.TXT", {"W6;1;HELLO SHOP;", "W2;1;ANA;77;"});
  MakeFile(card, "R_000012.TXT", {"R6;1;", "R2;0;"});
  // LATE is named only after BREAK, and OUT.TXT sits one folder up, so neither may reach the
  // tables.
  MakeFile(card, "LATE_000012.TXT", {"W6;2;NEVER;"});
  MakeFile(dir.path(), "OUT.TXT", {"W6;3;OUTSIDE;"});
  // LOGNR=04 selects table 4 as the one written, although the runner was built with number 12,
  // which is the number in the file names.
  MakeFile(card, "CMD_000012.CMD",
           {"LOGNR=04;", "EXEC=../OUT.TXT;;", "EXEC=W_000012.TXT;;", "DISP=READY;", "BEEP;",
            "EXEC=R_000012.TXT;R_R_000012.RSP;", "EXEC=R_000012.TXT;../ESCAPE.RSP;", "BREAK;",
            "EXEC=LATE_000012.TXT;;", "RESP=RSP_000012.RSP;"});

  EcrTableStore tables(*FindModelLayout("KL-200"));
  OfflineRunner ecr(tables, 12);
  const OfflineRunResult r = ecr.Run(card);

  EXPECT_EQ(r.cmdFiles, std::vector<std::string>{"CMD_000012.CMD"});
  EXPECT_EQ(r.executed, (std::vector<std::string>{"W_000012.TXT", "R_000012.TXT"}));
  // Both paths leading out of the card folder are refused and reported by their whole CMD line,
  // while the lines around them still run.
  EXPECT_EQ(r.errors, (std::vector<std::string>{"EXEC=../OUT.TXT;;", "EXEC=R_000012.TXT;../ESCAPE.RSP;"}));
  EXPECT_EQ(r.displayed, std::vector<std::string>{"READY"});
  EXPECT_EQ(r.beeps, 1);
  EXPECT_TRUE(r.stopped);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ESCAPE.RSP"));

  // The RSP file lists the one response written before the stop.
  EXPECT_EQ(Lines(card / "RSP_000012.RSP"), std::vector<std::string>{"R_R_000012.RSP"});
  const auto rows = Lines(card / "R_R_000012.RSP");
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "6;1;HELLO SHOP;");
  EXPECT_EQ(rows[1], "2;1;ANA;77;");
  // The reply has the row of field 6 plus one row per operator of the KL-200 layout, so this count
  // follows the layout.
  EXPECT_EQ(rows.size(), 1u + static_cast<std::size_t>(FindModelLayout("KL-200")->operators));
  // The table of ECR 4 was written; the line after BREAK and the file outside were not run.
  EXPECT_EQ(tables.Answer(4, "R6;1;"), "6;1;HELLO SHOP;");
  EXPECT_NE(tables.Answer(4, "R6;2;"), "6;2;NEVER;");
  EXPECT_NE(tables.Answer(4, "R6;3;"), "6;3;OUTSIDE;");
}

TEST(OfflineRunner, ReadsTheItemDatabaseAndFindsOnlyItsOwnSets) {
  TempDir dir;
  MakeFile(dir.path(), "PLU_000001.TXT", {"W0;7;APPLE;2;0;1.50;0;1;1;", "W0;3;PEAR;2;0;2.00;0;1;1;"});
  MakeFile(dir.path(), "RI_000001.TXT", {"R0;0;"});
  MakeFile(dir.path(), "CMD_PRG_000001.CMD",
           {"LOGNR=01;", "EXEC=PLU_000001.TXT;;", "RESP=RSP_PRG_000001.RSP;"});
  MakeFile(dir.path(), "CMD_RPT_000001.CMD",
           {"LOGNR=01;", "EXEC=RI_000001.TXT;RI_R_000001.RI;", "RESP=RSP_RPT_000001.RSP;"});
  EcrTableStore tables(*FindModelLayout("KL-200 Extra"));
  OfflineRunner ecr(tables, 1);
  const OfflineRunResult r = ecr.Run(dir.path());
  EXPECT_EQ(r.cmdFiles, (std::vector<std::string>{"CMD_PRG_000001.CMD", "CMD_RPT_000001.CMD"}));
  const auto items = Lines(dir.path() / "RI_R_000001.RI");
  ASSERT_EQ(items.size(), 2u);
  // The reply lists the items ordered by number, 3 before 7, not in the order the PLU file wrote
  // them.
  EXPECT_EQ(items[0].substr(0, 11), "0;3;PEAR;2;");
  EXPECT_EQ(items[1].substr(0, 12), "0;7;APPLE;2;");
  EXPECT_TRUE(Lines(dir.path() / "RSP_PRG_000001.RSP").empty());

  OfflineRunner other(tables, 2);
  // ECR 2 has no CMD file of its own in this folder, and Run throws instead of returning an empty
  // result.
  EXPECT_THROW(other.Run(dir.path()), std::runtime_error);
}

}  // namespace
}  // namespace till::sim
