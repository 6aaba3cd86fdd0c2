/*
 * Checks the parsing helpers of tillprog-cli's command line: row lists, options mixed with
 * positional words, and server addresses. Every malformed input must raise ECliUsage, so a bad
 * command line ends as a usage error.
 */
#include "tool/cli/cli_options.h"

#include <gtest/gtest.h>

namespace till::prog {
namespace {

TEST(CliOptions, RowListsExpandSortAndRefuseNonsense) {
  EXPECT_EQ(ParseRowList("1,3,7-9"), (std::vector<std::size_t>{1, 3, 7, 8, 9}));
  // Duplicates collapse and the result is sorted: "5,2-3,3" expands the range to 2 and 3, drops
  // the second 3, then places 5 last.
  EXPECT_EQ(ParseRowList("5,2-3,3"), (std::vector<std::size_t>{2, 3, 5}));
  EXPECT_EQ(ParseRowList("4-4"), (std::vector<std::size_t>{4}));
  // Empty parts, row 0, reversed ranges, other separators and stray spaces are all refused.
  for (const char* bad : {"", "0", "1,", ",1", "3-1", "a", "1-", "-2", "1;2", "1--2", " 1"})
    EXPECT_THROW(ParseRowList(bad), ECliUsage) << bad;
}

TEST(CliOptions, OptionsAndWordsInAnyOrder) {
  const CliOptions o = ParseCliOptions({"--home", "/h", "items", "-i", "in.csv", "make-read-file", "--rows",
                                        "2", "out.txt", "--yes", "--", "-odd"});
  EXPECT_EQ(o.Home, "/h");
  EXPECT_EQ(o.Page, "items");
  EXPECT_EQ(o.Action, "make-read-file");
  // Words after the page and action land in Args in order, and anything after "--" counts as a
  // word even when it starts with a dash.
  EXPECT_EQ(o.Args, (std::vector<std::string>{"out.txt", "-odd"}));
  EXPECT_EQ(o.InputCsv, "in.csv");
  EXPECT_EQ(o.Rows, "2");
  EXPECT_TRUE(o.Yes);
  EXPECT_FALSE(o.Help);
  EXPECT_THROW(ParseCliOptions({"items", "--bogus"}), ECliUsage);
  // An option missing its value (-o at the end) is refused just like an unknown option.
  EXPECT_THROW(ParseCliOptions({"items", "read", "-o"}), ECliUsage);
}

TEST(CliOptions, ServerAddressWithAndWithoutPort) {
  EXPECT_EQ(ParseServerAddress("10.0.0.1").Host, "10.0.0.1");
  EXPECT_FALSE(ParseServerAddress("10.0.0.1").Port);
  EXPECT_EQ(ParseServerAddress("hub:5000").Port, 5000);
  EXPECT_EQ(ParseServerAddress("hub:5000").Host, "hub");
  for (const char* bad : {":5000", "hub:", "hub:65536", "hub:x"})
    EXPECT_THROW(ParseServerAddress(bad), ECliUsage) << bad;
}

}  // namespace
}  // namespace till::prog
