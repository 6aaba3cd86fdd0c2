// Items of a simulated ECR: numbered item lines (table 0 by line) and the item database
// (table 0 by PLU, read-next, delete, delete-all), and the reports that add up their sales.
#include "sim/ecr_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fields.h"

namespace till::test {
using namespace till::sim;
namespace {

EcrTableStore StoreOf(const char* model) { return EcrTableStore(*FindModelLayout(model)); }

TEST(EcrItemLines, LinesReadTheirDefaultsAndKeepWhatIsWritten) {
  auto store = StoreOf("VX-25R");
  const struct {
    std::string block, answer;
  } cases[] = {
      {"R0;1;", "0;1;0;;0.00;0;1;1;2;0;0;;;"},
      {"R0;2500;", "0;2500;0;;0.00;0;1;1;2;0;0;;;"},
      {"R0;2501;", "E;"},
      {"R0;0;", "E;"},
      {"W0;7;15;BREAD;1.5;0;3;4;2;1;0;12345;67890123;", "0;7;"},
      {"R0;7;", "0;7;15;BREAD;1.50;0;3;4;2;1;0;12345;67890123;"},
      // An empty line as the page writes it.
      {"W0;7;0; ;0.00;0;1;1;2;0;0;0;0;", "0;7;"},
      {"R0;7;", "0;7;0; ;0.00;0;1;1;2;0;0;0;0;"},
      {"W0;8;15;BREAD;1.5;0;3;4;9;1;0;0;1;", "E;"},      // VAT group 9
      {"W0;8;15;BREAD;1000000;0;3;4;2;1;0;0;1;", "E;"},  // price too high
      {"W0;8;15;BREAD;x;0;3;4;2;1;0;0;1;", "E;"},
      {"W0;2501;15;BREAD;1;0;3;4;2;1;0;0;1;", "E;"},
      {"R0;8;", "0;8;0;;0.00;0;1;1;2;0;0;;;"},
      // Item lines are not a database.
      {"I0;1;", "E;"},
      {"Z", "E;"},
  };
  for (const auto& c : cases) EXPECT_EQ(store.Answer(1, c.block), c.answer) << c.block;
}

TEST(EcrItemLines, KeyedModelsHoldPluNOnLineNAndSizesFollowTheModel) {
  auto kl2004 = StoreOf("KL-20-04");
  EXPECT_EQ(kl2004.Answer(1, "R0;1000;"), "0;1000;1000;;0.00;0;1;1;2;0;0;;;");
  EXPECT_EQ(kl2004.Answer(1, "R0;1001;"), "E;");
  auto kl200 = StoreOf("KL-200");
  // The eighth field is the department there.
  EXPECT_EQ(kl200.Answer(1, "W0;15;15;MILK;0.99;0;2;33;2;0;0;0;5;"), "E;");
  EXPECT_EQ(kl200.Answer(1, "W0;15;15;MILK;0.99;0;2;32;2;0;0;0;5;"), "0;15;");
  EXPECT_EQ(kl200.Answer(1, "R0;15;"), "0;15;15;MILK;0.99;0;2;32;2;0;0;0;5;");
  EXPECT_EQ(kl200.Answer(1, "R0;7500;"), "0;7500;7500;;0.00;0;1;1;2;0;0;;;");
  EXPECT_EQ(kl200.Answer(1, "R0;7501;"), "E;");
  auto vx20 = StoreOf("VX-20");
  EXPECT_EQ(vx20.Answer(1, "R0;204;"), "0;204;0;;0.00;0;0;0;2;0;0;;;");
  EXPECT_EQ(vx20.Answer(1, "R0;205;"), "E;");
}

// A database with items 5, 12 and 1234567890123456, written as the page writes them.
class EcrItemDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string w : {"W0;12;MILK;2;3800001;0.99;1;1;2;;", "W0;5;BREAD;1;;1.50;0;2;1;;",
                                "W0;1234567890123456;LONG;2;;10;2;1;1;;"}) {
      ASSERT_EQ(store.Answer(1, w).front(), '0') << w;
    }
  }
  // The page's read-all walk: from PLU 1, each request one above the PLU last answered.
  std::vector<std::string> Walk() {
    std::vector<std::string> plus;
    long long p = 1;
    for (int guard = 0; guard < 100; ++guard) {
      const std::string answer = store.Answer(1, "I0;" + std::to_string(p) + ";");
      if (answer.front() == 'D') break;
      plus.push_back(GetField(answer, 2));
      p = std::stoll(GetField(answer, 2)) + 1;
    }
    return plus;
  }
  EcrTableStore store = StoreOf("VX-25RS");
};

TEST_F(EcrItemDatabase, ReadNextWalksInPluOrderAndEndsWithD) {
  EXPECT_EQ(store.Answer(1, "I0;1;"), "0;5;BREAD;1;;1.50;0;2;1;");
  EXPECT_EQ(store.Answer(1, "I0;6;"), "0;12;MILK;2;3800001;0.99;1;1;2;");
  EXPECT_EQ(store.Answer(1, "I0;12;"), "0;12;MILK;2;3800001;0.99;1;1;2;");
  EXPECT_EQ(store.Answer(1, "I0;1234567890123457;"), "D;");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"5", "12", "1234567890123456"}));
  // A direct read asks for one item only.
  EXPECT_EQ(store.Answer(1, "R0;12;"), "0;12;MILK;2;3800001;0.99;1;1;2;");
  EXPECT_EQ(store.Answer(1, "R0;13;"), "E;");
}

TEST_F(EcrItemDatabase, WritesCheckTheirFieldsAndOverwriteAnItem) {
  EXPECT_EQ(store.Answer(1, "W0;5;ROLL;2;;0.30;1;1;1;;"), "0;5;");
  EXPECT_EQ(store.Answer(1, "I0;5;"), "0;5;ROLL;2;;0.30;1;1;1;");
  for (const std::string bad :
       {"W0;0;X;2;;1.00;1;1;1;;", "W0;10000000000000000;X;2;;1.00;1;1;1;;", "W0;6;X;9;;1.00;1;1;1;;",
        "W0;6;X;2;;1.00;3;1;1;;", "W0;6;X;2;;-1;1;1;1;;", "W0;x;X;2;;1.00;1;1;1;;"}) {
    EXPECT_EQ(store.Answer(1, bad), "E;") << bad;
  }
  EXPECT_EQ(Walk(), (std::vector<std::string>{"5", "12", "1234567890123456"}));
}

TEST_F(EcrItemDatabase, DeleteOneAndDeleteAll) {
  EXPECT_EQ(store.Answer(1, "C0;12;"), "0;12;");
  EXPECT_EQ(store.Answer(1, "C0;12;"), "E;");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"5", "1234567890123456"}));
  EXPECT_EQ(store.Answer(1, "B"), "0;");
  EXPECT_EQ(store.Answer(1, "Z"), "0;");
  EXPECT_EQ(store.Answer(1, "I0;1;"), "D;");
  EXPECT_TRUE(Walk().empty());
  // The database fills up again after a delete-all.
  EXPECT_EQ(store.Answer(1, "W0;7;TEA;2;;2.00;1;1;1;;"), "0;7;");
  EXPECT_EQ(Walk(), (std::vector<std::string>{"7"}));
}

TEST(EcrItemDatabaseSize, ANewItemPastTheCapacityIsRefused) {
  auto store = StoreOf("VX-2000RS");
  for (int plu = 1; plu <= 2500; ++plu) {
    ASSERT_EQ(store.Answer(1, "W0;" + std::to_string(plu) + ";A;2;;1.00;1;1;1;;"),
              "0;" + std::to_string(plu) + ";");
  }
  EXPECT_EQ(store.Answer(1, "W0;2501;A;2;;1.00;1;1;1;;"), "E;");
  EXPECT_EQ(store.Answer(1, "W0;2500;B;2;;1.00;1;1;1;;"), "0;2500;");
  EXPECT_EQ(store.Answer(1, "C0;1;"), "0;1;");
  EXPECT_EQ(store.Answer(1, "W0;2501;A;2;;1.00;1;1;1;;"), "0;2501;");
}

TEST_F(EcrItemDatabase, ItemReportWalksSoldItemsThenNextGoesOnFromTheLast) {
  ASSERT_TRUE(store.Sell(1, 12, 3000, 1));               // 3 x 0.99
  ASSERT_TRUE(store.Sell(1, 1234567890123456, 500, 2));  // 0.5 x 10.00
  EXPECT_FALSE(store.Sell(1, 99, 1000, 1));              // no such item
  EXPECT_FALSE(store.Sell(1, 5, 1000, 31));              // no such operator
  // PLU in field 2, quantity in 11, total in 12; item 5 has not sold.
  EXPECT_EQ(store.Answer(1, "T0;1;"), "0;12;MILK;2;3800001;0.99;1;1;2;0;3.000;2.97;");
  EXPECT_EQ(store.Answer(1, "1001;"), "0;1234567890123456;LONG;2;;10.00;2;1;1;0;0.500;5.00;");
  EXPECT_EQ(store.Answer(1, "1001;"), "D;");
  EXPECT_EQ(store.Answer(1, "1001;"), "D;");
  EXPECT_EQ(store.Answer(1, "1001;X;"), "E;");
  // Groups, stands, operators and VAT groups add the same sales up.
  EXPECT_EQ(store.Answer(1, "R10;2;"), "10;2;2.97;");
  EXPECT_EQ(store.Answer(1, "R10;1;"), "10;1;5.00;");
  EXPECT_EQ(store.Answer(1, "R10;3;"), "10;3;0.00;");
  EXPECT_EQ(store.Answer(1, "R10;99;"), "10;99;0.00;");
  EXPECT_EQ(store.Answer(1, "R10;100;"), "E;");
  EXPECT_EQ(store.Answer(1, "R3;1;"), "3;1;7.97;");
  EXPECT_EQ(store.Answer(1, "R3;9;"), "3;9;0.00;");
  EXPECT_EQ(store.Answer(1, "R3;10;"), "E;");
  EXPECT_EQ(store.Answer(1, "R11;1;"), "11;1;1;2.97;");
  EXPECT_EQ(store.Answer(1, "R11;2;"), "11;2;1;5.00;");
  EXPECT_EQ(store.Answer(1, "R11;31;"), "E;");
  EXPECT_EQ(store.Answer(1, "R12;2;"), "12;2;3.500;7.97;B;");
  EXPECT_EQ(store.Answer(1, "R12;1;"), "12;1;0.000;0.00;A;");
  EXPECT_EQ(store.Answer(1, "R12;9;"), "E;");
  // Clearing the turnover empties every report.
  EXPECT_EQ(store.Answer(1, "B"), "0;");
  EXPECT_EQ(store.Answer(1, "T0;1;"), "D;");
  EXPECT_EQ(store.Answer(1, "R3;1;"), "3;1;0.00;");
  EXPECT_EQ(store.Answer(1, "R11;1;"), "11;1;0;0.00;");
}

TEST(EcrItemLinesReport, LineReportCarriesLinePluQuantityAndTotal) {
  auto store = StoreOf("KL-200");
  ASSERT_EQ(store.Answer(1, "W0;3;3;WATER;0.50;0;2;7;1;0;0;0;0;"), "0;3;");
  ASSERT_EQ(store.Answer(1, "W0;9;9;JUICE;1.20;0;1;7;2;0;0;0;0;"), "0;9;");
  ASSERT_TRUE(store.Sell(1, 9, 2000, 1));
  ASSERT_TRUE(store.Sell(1, 3, 1000, 1));
  ASSERT_TRUE(store.Sell(1, 3, 1000, 1));
  const std::string first = store.Answer(1, "T0;1;");
  EXPECT_EQ(first, "0;3;3;WATER;0.50;2.000;2;7;1;0;0;0;1.00;");
  EXPECT_EQ(GetField(first, 2), "3");
  EXPECT_EQ(GetField(first, 3), "3");
  EXPECT_EQ(GetField(first, 6), "2.000");
  EXPECT_EQ(GetField(first, 13), "1.00");
  EXPECT_EQ(store.Answer(1, "T0;4;"), "0;9;9;JUICE;1.20;2.000;1;7;2;0;0;0;2.40;");
  EXPECT_EQ(store.Answer(1, "T0;10;"), "D;");
  // KL-200's table 10 is the departments report; stands 1 to 4.
  EXPECT_EQ(store.Answer(1, "R10;7;"), "10;7;3.40;");
  EXPECT_EQ(store.Answer(1, "R10;32;"), "10;32;0.00;");
  EXPECT_EQ(store.Answer(1, "R10;33;"), "E;");
  EXPECT_EQ(store.Answer(1, "R3;2;"), "3;2;1.00;");
  EXPECT_EQ(store.Answer(1, "R3;5;"), "E;");
  // Reports are read-only.
  EXPECT_EQ(store.Answer(1, "W10;7;0.00;"), "E;");
  // Clearing a line takes its sales with it.
  EXPECT_EQ(store.Answer(1, "C0;3;"), "0;3;");
  EXPECT_EQ(store.Answer(1, "T0;1;"), "0;9;9;JUICE;1.20;2.000;1;7;2;0;0;0;2.40;");
  // An empty line (PLU 0) cannot sell; VX-20 keeps no reports.
  auto vx25r = StoreOf("VX-25R");
  EXPECT_FALSE(vx25r.Sell(1, 1, 1000, 1));
  auto vx20 = StoreOf("VX-20");
  EXPECT_EQ(vx20.Answer(1, "T0;1;"), "E;");
  EXPECT_EQ(vx20.Answer(1, "R10;1;"), "E;");
}

}  // namespace
}  // namespace till::test
