/*
 * Tests the offline helpers one at a time: how response lines are rewritten on the FTP and SD-card
 * ways, how ECR bytes become UTF-8, how an FTP directory listing is parsed and ordered, and how an
 * SD-card import copies each file a response set names into the PC folder. Each test builds its
 * own input in memory or in a temporary folder, so no test depends on another.
 */
#include <gtest/gtest.h>

#include "common/code_tables.h"
#include "tests/tool/offline/offline_fixture.h"
#include "tool/offline/ftp_listing.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/response_rewrite.h"
#include "tool/offline/sd_card.h"

namespace till::prog {
namespace {

using test::MakeFile;
using test::ReadFile;
using test::TempDir;

TEST(ResponseRewrite, FtpWayDropsBlankDoneAndErrorLines) {
  // As the expected result shows, the leading blank does not save " E;x", and "D1" goes too; only
  // "1;A" survives.
  EXPECT_EQ(RewriteFtpResponse({"D1", " E;x", "", "1;A"}, 1), std::vector<std::string>{"1;A"});
  // Only capital D and E end a response; blanks inside a kept line stay.
  const auto kept = RewriteFtpResponse({"  ", "\t", " 2;1;X; ", "d;", "e;"}, 1);
  // Three of the five lines stay: " 2;1;X; ", "d;" and "e;", because both whitespace-only lines
  // count as blank.
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], " 2;1;X; ");
}

TEST(ResponseRewrite, SdWayDropsShortLinesOnlyAndCutsLongOnes) {
  const std::string longLine(300, '7');
  // Unlike the FTP way, done and error lines stay here; only the empty line and the one-character
  // lines go, and the 300-character line is cut to 255.
  EXPECT_EQ(RewriteSdResponse({"D1", "E;", "", "x", "Z", "1;A", longLine}, 1),
            (std::vector<std::string>{"D1", "E;", "1;A", std::string(255, '7')}));
}

TEST(ResponseRewrite, EcrCodeComesBackAsUtf8ThroughTheReceiveMap) {
  const CodeTable& t = CodeTableBytes(1);
  const char* pc = CodeTablePcCodePage(1);
  ASSERT_STREQ(pc, "CP1251");
  // Every ECR byte whose receive map gives the CP1251 capital "Б" (0xC1) reads as U+0411.
  for (int b = 0; b < 256; ++b) {
    // Only bytes whose receive map gives 0xC1 are checked; every other byte is skipped.
    if (t[static_cast<std::size_t>(b)] != 0xC1) continue;
    const std::string line = std::string("2;1;") + static_cast<char>(b) + ";";
    EXPECT_EQ(RewriteFtpResponse({line}, 1), std::vector<std::string>{"2;1;\xD0\x91;"});
  }
}

TEST(FtpListing, KindsFollowTheNameAndUpFoldersFilesOrder) {
  const std::vector<std::string> lines = {
      "total 12",
      "-rw-r--r--   1 ftp ftp     120 Jan 05 12:00 RSP_000001.RSP",
      "drwxr-xr-x   2 ftp ftp    4096 Feb 01  2024 v1.2",    // a folder with a '.': a file
      "-rw-r--r--   1 ftp ftp      33 Mar 10 09:15 README",  // a file without '.': a folder
      "-rw-r--r--   1 ftp ftp      40 Mar 10 09:15 CMD_000001.CMD",
      "drwxr-xr-x   3 ftp ftp    4096 Mar 10 09:15 ..",
      "drwxr-xr-x   2 ftp ftp    4096 Mar 10 09:15 shop one",
  };
  // The kind comes from the name, not from the 'd' flag. ".." comes first, then the folders, then
  // the files, each group in listing order.
  const auto all = BuildListing(lines, false);
  std::vector<std::string> shown;
  for (const auto& e : all) shown.push_back(e.name + "|" + e.TypeText());
  EXPECT_EQ(shown, (std::vector<std::string>{"..|", "README|File Folder", "shop one|File Folder",
                                             "RSP_000001.RSP|File", "v1.2|File", "CMD_000001.CMD|File"}));
  EXPECT_EQ(all[3].size, 120);
  EXPECT_EQ(all[3].modified, "Jan 05 12:00");
  // The padded "01  2024" keeps a single space between its fields.
  EXPECT_EQ(all[4].modified, "Feb 01 2024");

  std::vector<std::string> responses;
  // With the flag set, ".." and the folders stay, but RSP_000001.RSP is the only file kept; v1.2
  // and the CMD file drop.
  for (const auto& e : BuildListing(lines, true)) responses.push_back(e.name);
  EXPECT_EQ(responses, (std::vector<std::string>{"..", "README", "shop one", "RSP_000001.RSP"}));

  // A header line and a line with no name after the time give no entry.
  EXPECT_FALSE(ParseListingLine("total 12"));
  EXPECT_FALSE(ParseListingLine("-rw-r--r-- 1 ftp ftp 1 Jan 05 12:00"));
}

TEST(SdCard, ImportRewritesEveryListedFileAndRefusesPathsOutside) {
  TempDir dir;
  const auto card = dir.path() / "card";
  const auto pc = dir.path() / "pc";
  std::filesystem::create_directories(pc);
  // The import rewrites the file the SD way: "x" and "" drop, and each kept line ends in CRLF.
  MakeFile(card, "OPER_R_000001.RO", {"2;1;IVAN;1;", "x", "", "2;2;PETAR;22;"});
  // The import succeeds, so the trailing blank line names no file.
  const auto rsp = MakeFile(card, "RSP_000001.RSP", {"OPER_R_000001.RO", ""});
  EXPECT_EQ(ImportFromSdCard(rsp, pc, 1), "Transfer complete");
  EXPECT_EQ(ReadFile(pc / "OPER_R_000001.RO"), "2;1;IVAN;1;\r\n2;2;PETAR;22;\r\n");

  MakeFile(dir.path(), "secret.txt", {"2;1;SECRET;"});
  // Both names climb out of the card, so each must throw before anything lands in pc.
  for (const char* name : {"../secret.txt", "sub/../../secret.txt"}) {
    const auto bad = MakeFile(card, "RSP_000002.RSP", {name});
    EXPECT_THROW(ImportFromSdCard(bad, pc, 1), EOfflineError) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(pc / "secret.txt"));

  // A named file that is missing stops the import; the files written before stay.
  const auto partial = MakeFile(card, "RSP_000003.RSP", {"OPER_R_000001.RO", "MISSING.RO"});
  // Removing it first means the exists check below proves the listed file was written again before
  // the missing one stopped the import.
  std::filesystem::remove(pc / "OPER_R_000001.RO");
  EXPECT_THROW(ImportFromSdCard(partial, pc, 1), EOfflineError);
  EXPECT_TRUE(std::filesystem::exists(pc / "OPER_R_000001.RO"));
}

}  // namespace
}  // namespace till::prog
