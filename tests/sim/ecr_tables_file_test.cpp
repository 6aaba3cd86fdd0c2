// The tables file: what a run changed comes back in the next run, a demo shop can be written
// by hand, and a bad file is refused with its line and changes nothing.
#include "sim/ecr_tables.h"

#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace till::test {
using namespace till::sim;
namespace {

// A write through one store and a read of the same blocks from a fresh store loaded from the saved
// file must give equal answers, element for element, over operator, cliche, discount,
// configuration, payment and mask rows, the item database walk, the item report, the report
// tables, a department row, a logo line and the clock.
TEST(EcrTablesFile, SaveThenLoadGivesTheSameAnswers) {
  TempDir dir;
  const std::string path = (dir / "shop.tables").string();
  // I0;1; answers item 5, I0;6; answers item 12, and I0;13; ends the read-next walk, since only
  // items 5 and 12 are written.
  const std::vector<std::string> reads = {"R2;2;", "R6;1;",  "R6;3;",  "R4;3;", "R1;1;",  "R5;1;",
                                          "R8;2;", "R37;4;", "I0;1;",  "I0;6;", "I0;13;", "T0;1;",
                                          "R3;1;", "R10;2;", "R11;1;", "R12;2;"};
  std::vector<std::string> before;
  // Both stores read one frozen host time, so the clock set by W7 has not run on between the read
  // before Save and the read after Load.
  const std::time_t now = std::time(nullptr);
  const auto fixedTime = [now] { return now; };
  {
    // KL-200 is the default model, so ECR 1 takes it on first use, while ECR 4 is switched to
    // VX-25RS before its writes, because only that database model has the payment, mask and item
    // database tables written below.
    EcrTableStore store(*FindModelLayout("KL-200"));
    store.SetTimeSource(fixedTime);
    store.SetModel(4, *FindModelLayout("VX-25RS"));
    for (const std::string w :
         {"W2;2;ANNA;1234;", "W6;1;ANNA'S SHOP;", "W6;3;;", "W4;3;1;7.5;",
          "W1;1;4;1;1;1;1;1;1;1;6;1;1;1;1;1;1;1;1;1;1;1;", "W5;1;;;;0;;;;;", "W8;2;BANK CARD;", "W37;4;29;",
          "W0;5;BREAD;1;;1.50;0;2;1;;", "W0;12;MILK;2;3800001;0.99;1;1;2;;"}) {
      ASSERT_NE(store.Answer(4, w), "E;") << w;
    }
    // 2500 is a quantity in thousandths, 2.5 of item 12 by operator 1, so the item report and the
    // report tables have a sale to carry over.
    ASSERT_TRUE(store.Sell(4, 12, 2500, 1));
    ASSERT_EQ(store.Answer(1, "W16;2;FRUIT;1;"), "16;2;");  // a second ECR, KL-200
    // A logo line takes exactly 96 hex digits.
    ASSERT_EQ(store.Answer(1, "W14;1;" + std::string(96, 'F') + ";"), "14;1;");
    ASSERT_EQ(store.Answer(1, "W7;1;01;02;25;03;04;"), "7;1;");
    for (const auto& r : reads) before.push_back(store.Answer(4, r));
    before.push_back(store.Answer(1, "R16;2;"));
    before.push_back(store.Answer(1, "R14;1;"));
    // Row 3 is never written; its default answer must come back the same after the load.
    before.push_back(store.Answer(1, "R16;3;"));
    before.push_back(store.Answer(1, "R7;1;"));
    store.Save(path);
  }
  // VX-20 is the loaded store's default, unlike either model saved, so ModelName shows which ECRs
  // the file set.
  EcrTableStore loaded(*FindModelLayout("VX-20"));
  loaded.SetTimeSource(fixedTime);
  loaded.Load(path);
  EXPECT_EQ(loaded.ModelName(4), "VX-25RS");
  EXPECT_EQ(loaded.ModelName(1), "KL-200");
  EXPECT_EQ(loaded.ModelName(2), "VX-20");  // not in the file: the default model
  std::vector<std::string> after;
  for (const auto& r : reads) after.push_back(loaded.Answer(4, r));
  after.push_back(loaded.Answer(1, "R16;2;"));
  after.push_back(loaded.Answer(1, "R14;1;"));
  after.push_back(loaded.Answer(1, "R16;3;"));
  after.push_back(loaded.Answer(1, "R7;1;"));
  EXPECT_EQ(after, before);
  EXPECT_EQ(before.back(), "7;1;01;02;25;03;04;");
}

// The CRLF comment line and the blank line are skipped; each row, item, sales, operator and clock
// record belongs to the ecr record above it, and the model can be given by a name holding a space
// or by its number.
TEST(EcrTablesFile, AHandWrittenShopLoads) {
  TempDir dir;
  const std::string path = (dir / "demo.tables").string();
  WriteFile(path,
            "# demo shop\r\n"
            "\n"
            "ecr 2 KL-200 Extra\n"
            "row 6 1 CORNER SHOP;\n"
            "item 100 APPLES;2;;2.40;1;1;3;\n"
            "sales 100 1.250 3.00\n"
            "operator 1 4 3.00\n"
            "clock 0\n"
            "ecr 3 13\n"
            "item 7 7;TEA;1.10;0;1;2;2;0;0;;;\n");
  EcrTableStore store(*FindModelLayout("KL-200"));
  store.Load(path);
  EXPECT_EQ(store.Answer(2, "R6;1;"), "6;1;CORNER SHOP;");
  EXPECT_EQ(store.Answer(2, "I0;1;"), "0;100;APPLES;2;;2.40;1;1;3;");
  // The sales record for PLU 100 fills the report's last two fields, quantity 1.250 and total
  // 3.00.
  EXPECT_EQ(store.Answer(2, "T0;1;"), "0;100;APPLES;2;;2.40;1;1;3;0;1.250;3.00;");
  // The operator record "1 4 3.00" reads back as operator 1 with count 4 and total 3.00.
  EXPECT_EQ(store.Answer(2, "R11;1;"), "11;1;4;3.00;");
  // "ecr 3 13" named the model by its number, 13.
  EXPECT_EQ(store.ModelName(3), "KL-20-04");
  EXPECT_EQ(store.Answer(3, "R0;7;"), "0;7;7;TEA;1.10;0;1;2;2;0;0;;;");
}

// Each refusal names the file, then the line counted from 1 with blank lines included, then the
// reason.
TEST(EcrTablesFile, ABadFileIsRefusedWithItsLineAndChangesNothing) {
  TempDir dir;
  const struct {
    std::string content, error;
  } cases[] = {
      {"row 2 1 A;1;\n", ":1: record before the first ecr record"},
      {"ecr 1 KL-300\n", ":1: unknown model KL-300"},
      {"ecr 100 KL-200\n", ":1: bad ecr record"},
      {"ecr 1 KL-200\nrow 2 31 A;1;\n", ":2: no table 2 row 31"},
      {"ecr 1 KL-200\n\nrow 16 1 MILK;9;\n", ":3: the ECR refuses this row"},
      {"ecr 1 KL-200\nitem 7501 A;\n", ":2: the ECR refuses this item"},
      {"ecr 1 KL-200\nsales 4 x 1.00\n", ":2: bad sales record"},
      {"ecr 1 KL-200\noperator 31 1 1.00\n", ":2: bad operator record"},
      {"ecr 1 KL-200\nclock soon\n", ":2: bad clock record"},
      {"ecr 1 KL-200\nsell 1\n", ":2: unknown record sell"},
  };
  // Each case starts from a fresh VX-25R store with one written operator row, so the checks after
  // the failed Load show that ECR 1's model and rows were kept.
  for (const auto& c : cases) {
    const std::string path = (dir / "bad.tables").string();
    WriteFile(path, c.content);
    EcrTableStore store(*FindModelLayout("VX-25R"));
    ASSERT_EQ(store.Answer(1, "W2;1;KEPT;9;"), "2;1;");
    try {
      store.Load(path);
      ADD_FAILURE() << "loaded: " << c.content;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), path + c.error);
    }
    EXPECT_EQ(store.ModelName(1), "VX-25R") << c.content;
    EXPECT_EQ(store.Answer(1, "R2;1;"), "2;1;KEPT;9;") << c.content;
  }
  const std::string missing = (dir / "missing.tables").string();
  EcrTableStore store(*FindModelLayout("VX-25R"));
  try {
    store.Load(missing);
    ADD_FAILURE() << "loaded a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), missing + ": No such file or directory");
  }
  // Save writes to the path with ".tmp" added first, so a missing folder is reported against that
  // temporary name.
  try {
    store.Save((dir / "no-such-dir" / "x.tables").string());
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir / "no-such-dir" / "x.tables.tmp").string() + ": No such file or directory");
  }
}

}  // namespace
}  // namespace till::test
