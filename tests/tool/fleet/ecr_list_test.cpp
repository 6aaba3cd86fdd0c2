// ECR lists: ranges, single numbers and "all", and the lists that are refused.
#include <gtest/gtest.h>

#include "tool/fleet/ecr_list.h"

namespace till::prog {
namespace {

// Parsing sorts the numbers and drops repeats: "7,3,1,3" gives 1,3,7. It allows spaces around
// numbers, commas and dashes, and takes "4-4" as the single number 4. "all" sets All and leaves
// Numbers empty.
TEST(EcrList, RangesAndNumbersGiveAscendingNumbersWithoutRepeats) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"1-20", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"1,3,7", {1, 3, 7}},
      {"7,3,1,3", {1, 3, 7}},
      {"5-7,1,6", {1, 5, 6, 7}},
      {" 98 - 99 , 2 ", {2, 98, 99}},
      {"4-4", {4}},
  };
  for (const Case& c : cases) {
    const EcrList list = ParseEcrList(c.text);
    EXPECT_FALSE(list.All) << c.text;
    EXPECT_EQ(list.Numbers, c.numbers) << c.text;
  }
  EXPECT_TRUE(ParseEcrList("all").All);
  EXPECT_TRUE(ParseEcrList("all").Numbers.empty());
}

// Each refusal must quote the offending part in its message. For example, "1,,3" names the empty
// part "", and "all" mixed with numbers is refused by quoting "all".
TEST(EcrList, ListsOutsideOneToNinetyNineOrMalformedAreRefusedNamingThePart) {
  struct Case {
    const char* text;
    const char* part;
  };
  const Case cases[] = {{"0", "\"0\""},   {"100", "\"100\""}, {"1-100", "\"1-100\""}, {"7-3", "\"7-3\""},
                        {"1,,3", "\"\""}, {"", "\"\""},       {"1,a", "\"a\""},       {"all,3", "\"all\""},
                        {"-5", "\"-5\""}, {"3-", "\"3-\""}};
  for (const Case& c : cases) {
    try {
      ParseEcrList(c.text);
      // Reaching this line means the parser accepted a list it should have refused.
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const EEcrListError& e) {
      EXPECT_NE(std::string(e.what()).find(c.part), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace till::prog
