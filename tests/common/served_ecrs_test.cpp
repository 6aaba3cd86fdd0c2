/*
 * Tests the text form of a list of ECR numbers, in which each item ends in ';'. Short lists write
 * every number. Long lists write runs of three or more as "first-last" and runs of one or two as
 * single numbers. ParseServedEcrs reads either form back and returns nullopt for any malformed
 * text.
 */
#include "common/served_ecrs.h"

#include <gtest/gtest.h>

namespace till {
namespace {

TEST(ServedEcrs, ShortListsGoOneByOneAndReadBack) {
  struct Case {
    std::vector<int> numbers;
    const char* text;
  };
  // {1, 2, 3, 99} keeps 1;2;3 one by one, since a short list gets no ranges.
  const Case cases[] = {
      {{}, ""},
      {{7}, "7;"},
      {{1, 2, 3, 99}, "1;2;3;99;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServedEcrsText(c.numbers), c.text);
    EXPECT_EQ(ParseServedEcrs(c.text), c.numbers) << c.text;
  }
}

TEST(ServedEcrs, ListsTooLongForOneMessageFitWithTheirRunsAsRanges) {
  struct Case {
    int skipEvery;
    const char* text;
  };  // 1..99 without the multiples of skipEvery
  // Dropping every tenth number leaves ten runs of nine. Dropping none leaves one run of 99.
  const Case cases[] = {{10, "1-9;11-19;21-29;31-39;41-49;51-59;61-69;71-79;81-89;91-99;"}, {0, "1-99;"}};
  for (const Case& c : cases) {
    std::vector<int> numbers;
    for (int n = 1; n <= 99; ++n) {
      if (c.skipEvery == 0 || n % c.skipEvery != 0) numbers.push_back(n);
    }
    EXPECT_EQ(ServedEcrsText(numbers), c.text);
    EXPECT_EQ(ParseServedEcrs(c.text), numbers) << c.text;
  }
  // Runs shorter than three stay one by one.
  std::vector<int> shortRuns = {1, 2, 4, 5};
  for (int n = 7; n <= 99; ++n) shortRuns.push_back(n);
  EXPECT_EQ(ServedEcrsText(shortRuns), "1;2;4;5;7-99;");
}

TEST(ServedEcrs, TextsThatAreNoListReadAsNothing) {
  // Refused texts include a missing ';', a non-number, 0 or 100 (outside 1..99), a range that runs
  // downward, an empty item, a negative number and unrelated text.
  for (const char* bad : {"1", "1;x;", "0;", "100;", "5-3;", ";", "1;;", "-2;", "TILLHUB;v1.0.0.1;"})
    EXPECT_EQ(ParseServedEcrs(bad), std::nullopt) << bad;
  // The numbers read back sorted and without duplicates.
  EXPECT_EQ(ParseServedEcrs("3;1;3;"), (std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace till
