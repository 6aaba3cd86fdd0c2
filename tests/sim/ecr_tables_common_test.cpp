// The plain tables of a simulated ECR, as the table pages read and write them: each row that
// the model has answers its fields, a write reads back as the ECR stores it, and a row or
// table the model does not have answers with the ECR's error.
#include "sim/ecr_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace till::test {
using namespace till::sim;
namespace {

const EcrModelLayout& ModelNamed(const std::string& name) {
  const EcrModelLayout* m = FindModelLayout(name);
  EXPECT_NE(m, nullptr) << name;
  return m ? *m : EcrModels().front();
}

struct Exchange {
  std::string model;
  std::string block;   // as the server delivers it
  std::string answer;  // the ECR's answer block
};

// Each group starts with fresh ECRs (number 3), one per model it names; a case sees what
// the cases before it in its group did to that model's ECR.
void RunAll(const std::vector<std::vector<Exchange>>& groups) {
  for (const auto& group : groups) {
    std::map<std::string, std::unique_ptr<EcrTableStore>> stores;
    for (const auto& x : group) {
      auto& store = stores[x.model];
      if (!store) store = std::make_unique<EcrTableStore>(ModelNamed(x.model));
      EXPECT_EQ(store->Answer(3, x.block), x.answer) << x.model << " " << x.block;
    }
  }
}

TEST(EcrTablesCommon, ReadsWritesAndRefusesRowsByModel) {
  RunAll({
      // Operators: name cut to 22, password; past the last operator the read loop ends.
      {{"KL-200", "R2;1;", "2;1;OPERATOR 1;1;"},
       {"KL-200", "W2;2;ANNA;1234;", "2;2;"},
       {"KL-200", "R2;2;", "2;2;ANNA;1234;"},
       {"KL-200", "W2;3;;0;", "2;3;"},
       {"KL-200", "R2;3;", "2;3;;0;"},
       {"KL-200", "W2;4;ABCDEFGHIJKLMNOPQRSTUVWXYZ;5;", "2;4;"},
       {"KL-200", "R2;4;", "2;4;ABCDEFGHIJKLMNOPQRSTUV;5;"},
       {"KL-200", "W2;5;X;abc;", "E;"},
       {"KL-200", "R2;5;", "2;5;OPERATOR 5;5;"},
       {"KL-200", "R2;30;", "2;30;OPERATOR 30;30;"},
       {"KL-200", "R2;31;", "E;"},
       {"KL-200", "W2;31;X;1;", "E;"},
       {"KL-200", "R2;0;", "E;"}},
      {{"VX-25R", "R2;8;", "2;8;OPERATOR 8;8;"}, {"VX-25R", "R2;9;", "E;"}},
      // Discounts: the flag and a value with two decimals.
      {{"VX-25R", "R4;1;", "4;1;1;5.00;"},
       {"VX-25R", "W4;3;1;12.5;", "4;3;"},
       {"VX-25R", "R4;3;", "4;3;1;12.50;"},
       {"VX-25R", "W4;3;2;1.00;", "E;"},
       {"VX-25R", "W4;3;1;100.00;", "E;"},
       {"VX-25R", "R4;5;", "4;5;0;0.00;"},
       {"VX-25R", "R4;6;", "E;"},
       {"VX-20", "R4;1;", "E;"}},
      // Cliche: texts cut to the model's line width; KL-200 keeps its currency codes on line 10.
      {{"VX-25R", "R6;1;", "6;1;TILLHUB DEMO SHOP;"},
       {"VX-25R", "W6;3; ;", "6;3;"},
       {"VX-25R", "R6;3;", "6;3; ;"},
       {"VX-25R", "W6;4;0123456789ABCDEFGHIJ;", "6;4;"},
       {"VX-25R", "R6;4;", "6;4;0123456789ABCDEFGH;"},
       {"VX-25R", "R6;7;", "E;"},
       {"KL-200", "R6;10;", "6;10;BGNEUR;"}},
      // Payments and barcode masks exist on the database models only.
      {{"VX-25RS", "R8;1;", "8;1;CASH;"},
       {"VX-25RS", "R8;8;", "8;8;;"},
       {"VX-25RS", "W8;8;GIFT CARD;", "8;8;"},
       {"VX-25RS", "R8;8;", "8;8;GIFT CARD;"},
       {"VX-25RS", "R8;9;", "E;"},
       {"VX-25RS", "R37;1;", "37;1;20;"},
       {"VX-25RS", "W37;2;0;", "37;2;"},
       {"VX-25RS", "R37;2;", "37;2;0;"},
       {"VX-25RS", "W37;3;x;", "E;"},
       {"VX-25RS", "R37;11;", "E;"},
       {"VX-25R", "R8;1;", "E;"},
       {"VX-25R", "R37;1;", "E;"}},
      // Departments on KL-200 and KL-20H: 32 rows of name and VAT group.
      {{"KL-20H", "R16;1;", "16;1;DEPARTMENT 1;2;"},
       {"KL-20H", "W16;32;MILK;9;", "E;"},
       {"KL-20H", "W16;32;MILK;3;", "16;32;"},
       {"KL-20H", "R16;32;", "16;32;MILK;3;"},
       {"KL-20H", "R16;33;", "E;"},
       {"KL-20-04", "R16;1;", "E;"}},
  });
}

TEST(EcrTablesCommon, OneRowTablesKeepReservedFieldsOnEmptyWrites) {
  RunAll({
      // Table 1: nine fields; the first is the ECR's logical number.
      {{"VX-200W04", "R1;1;", "1;1;3;0;0;0;0;0;0;0;4;"},
       {"VX-200W04", "W1;1;3;0;1;1;0;0;1;2;5;", "1;1;"},
       {"VX-200W04", "R1;1;", "1;1;3;0;1;1;0;0;1;2;5;"},
       {"VX-200W04", "R1;2;", "E;"},
       {"VX-200W04", "W1;1;x;", "E;"}},
      // Reserved positions go out empty and keep what they held.
      {{"VX-25R", "W1;1;1;2;3;4;;;7;8;9;", "1;1;"}, {"VX-25R", "R1;1;", "1;1;1;2;3;4;0;0;7;8;9;"}},
      // The plain-shape models have twenty configuration fields.
      {{"VX-25RS", "R1;1;", "1;1;3;0;0;0;0;0;0;0;4;0;0;0;0;0;0;0;0;0;0;0;"}},
      // Table 5, the receipt format: eight fields.
      {{"KL-20-04", "R5;1;", "5;1;0;0;0;1;0;0;0;0;"},
       {"KL-20-04", "W5;1;3;;1;0;1;1;;;", "5;1;"},
       {"KL-20-04", "R5;1;", "5;1;3;0;1;0;1;1;0;0;"}},
      // Table 15 on KL-200: the alternative currency's rate as point position and digits.
      {{"KL-200", "R15;1;", "15;1;1;0;1;195583;;"},
       {"KL-200", "W15;1;1;1;2;250000;;", "15;1;"},
       {"KL-200", "R15;1;", "15;1;1;1;2;250000;;"},
       {"KL-200", "W15;1;1;2;1;1;;", "E;"},
       {"KL-20H", "R15;1;", "E;"}},
      // VX-20 and VX-25 have no configuration tables.
      {{"VX-20", "R1;1;", "E;"}, {"VX-25", "R5;1;", "E;"}, {"VX-25", "R2;4;", "2;4;OPERATOR 4;4;"}},
  });
}

TEST(EcrTablesCommon, LogoLinesTakeNinetySixHexDigits) {
  const std::string line(48, 'F');
  const std::string pattern = "0f" + std::string(94, 'a');
  RunAll({
      {{"KL-200", "R14;1;", "14;1;" + std::string(96, '0') + ";"},
       {"KL-200", "W14;64;" + pattern + ";", "14;64;"},
       {"KL-200", "R14;64;", "14;64;0F" + std::string(94, 'A') + ";"},
       {"KL-200", "W14;1;" + line + ";", "E;"},
       {"KL-200", "W14;1;" + std::string(95, '0') + "G;", "E;"},
       {"KL-200", "W14;65;" + pattern + ";", "E;"},
       {"VX-25RS", "W14;1;" + pattern + ";", "E;"}},
  });
}

TEST(EcrTablesCommon, MalformedAndUnknownCommandsAreRefused) {
  RunAll({
      {{"KL-200", "", "E;"},
       {"KL-200", "R", "E;"},
       {"KL-200", "R2;", "E;"},
       {"KL-200", "R2;1", "E;"},
       {"KL-200", "Rx;1;", "E;"},
       {"KL-200", "R99;1;", "E;"},
       {"KL-200", "R100;1;", "E;"},
       {"KL-200", "Q2;1;", "E;"},
       {"KL-200", "Y2;1;", "E;"},
       {"KL-200", "W12;1;5;", "E;"},
       {"KL-200", "C2;1;", "E;"}},
  });
}

// The clock, against a fixed host time of 2026-12-15 10:20:30 (local time of the host).
class EcrClock : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 10;
    t.tm_min = 20;
    t.tm_sec = 30;
    t.tm_isdst = -1;
    host = std::mktime(&t);
    store.SetTimeSource([this] { return host; });
  }
  std::time_t host = 0;
  EcrTableStore store{ModelNamed("KL-200")};
};

TEST_F(EcrClock, ReadsTheHostTimeUntilSetThenRunsOnFromTheSetTime) {
  EXPECT_EQ(store.Answer(1, "R7;1;"), "7;1;15;12;26;10;20;");
  EXPECT_EQ(store.Answer(1, "W7;1;05;03;09;07;04;"), "7;1;");
  EXPECT_EQ(store.Answer(1, "R7;1;"), "7;1;05;03;09;07;04;");
  host += 3600 + 60;
  EXPECT_EQ(store.Answer(1, "R7;1;"), "7;1;05;03;09;08;05;");
  // Each ECR has its own clock.
  EXPECT_EQ(store.Answer(2, "R7;1;"), "7;1;15;12;26;11;21;");
}

TEST_F(EcrClock, RefusesDatesAndTimesThatDoNotExist) {
  for (const std::string bad :
       {"W7;1;29;02;27;10;00;", "W7;1;31;04;26;10;00;", "W7;1;00;01;26;10;00;", "W7;1;01;13;26;10;00;",
        "W7;1;01;01;26;24;00;", "W7;1;01;01;26;10;60;", "W7;1;01;01;26;10;", "W7;2;01;01;26;10;00;"}) {
    EXPECT_EQ(store.Answer(1, bad), "E;") << bad;
  }
  EXPECT_EQ(store.Answer(1, "R7;1;"), "7;1;15;12;26;10;20;");
  EXPECT_EQ(store.Answer(1, "W7;1;29;02;28;23;59;"), "7;1;");
  EXPECT_EQ(store.Answer(1, "R7;1;"), "7;1;29;02;28;23;59;");
  // Models without a date and time page keep no clock table.
  EcrTableStore vx25r(ModelNamed("VX-25R"));
  EXPECT_EQ(vx25r.Answer(1, "R7;1;"), "E;");
}

TEST(EcrModels, RegistryOrderAndLookup) {
  ASSERT_EQ(EcrModels().size(), 19u);
  EXPECT_EQ(EcrModels().front().name, "VX-25RS");
  EXPECT_EQ(EcrModels().back().name, "KL-200 Extra");
  EXPECT_EQ(FindModelLayout("KL-200 Extra")->number, 19);
  EXPECT_EQ(FindModelLayout("kl-200")->number, 17);
  EXPECT_EQ(FindModelLayout("12")->name, "VX-25F-04");
  EXPECT_EQ(FindModelLayout("0"), nullptr);
  EXPECT_EQ(FindModelLayout("20"), nullptr);
  EXPECT_EQ(FindModelLayout("KL-300"), nullptr);
  for (std::size_t i = 0; i < EcrModels().size(); ++i)
    EXPECT_EQ(EcrModels()[i].number, static_cast<int>(i) + 1);
}

}  // namespace
}  // namespace till::test
