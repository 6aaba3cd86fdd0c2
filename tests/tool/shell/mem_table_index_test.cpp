// The primary unique index: order, refused duplicates, locate.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "tests/tool/shell/mem_table_fixture.h"

namespace till::prog {
namespace {

using test::AddItem;
using test::Keys;
using test::MakeItemTable;

// The keys 3, 6, …, 60000 are posted in an order shuffled with a fixed seed, so every run posts
// the same sequence. Keys still returns them sorted.
TEST(MemTableIndex, RowsStayInKeyOrderWhateverTheOrderOfPosting) {
  auto table = MakeItemTable();
  std::vector<int64_t> plus(20000);
  std::iota(plus.begin(), plus.end(), 1);
  std::shuffle(plus.begin(), plus.end(), std::mt19937(7));
  for (int64_t plu : plus) AddItem(*table, plu * 3, "x");
  std::vector<int64_t> expected = plus;
  for (auto& p : expected) p *= 3;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Keys(*table), expected);

  // Positions agree with the order after the posts.
  for (std::size_t pos : {std::size_t(1), std::size_t(777), std::size_t(20000)}) {
    // Positions are one-based, so position 777 holds expected[776].
    table->SetRecNo(pos);
    EXPECT_EQ(table->AsInteger("Plu"), expected[pos - 1]);
    EXPECT_EQ(table->RecNo(), pos);
  }
  // 3 * 12345 is the 12345th key, so Locate puts the cursor at RecNo 12345. No key is 4, since
  // every key is a multiple of 3.
  ASSERT_TRUE(table->Locate("Plu", FieldValue::Number(3 * 12345)));
  EXPECT_EQ(table->RecNo(), 12345u);
  EXPECT_FALSE(table->Locate("Plu", FieldValue::Number(4)));
  EXPECT_EQ(table->AsInteger("Plu"), 3 * 12345);  // a failed locate keeps the current row
}

// The duplicate error names the index, the field and the value. The row stays in Insert and is not
// counted.
TEST(MemTableIndex, DuplicateKeyIsRefusedWithTheIndexAndValue) {
  auto table = MakeItemTable();
  AddItem(*table, 5, "Cola");
  AddItem(*table, 9, "Water");
  table->Append();
  table->SetInteger("Plu", 5);
  table->SetString("Name", "Cola Zero");
  try {
    table->Post();
    FAIL() << "duplicate posted";
  } catch (const EMemTableError& e) {
    EXPECT_STREQ(e.what(), "Key violation: index mtItemsByPlu already has a row with Plu = 5");
  }
  EXPECT_EQ(table->State(), TableState::Insert);
  EXPECT_EQ(table->RecordCount(), 2u);
  table->Cancel();

  // Editing a key onto another row's key is refused; keeping one's own key is not a clash.
  ASSERT_TRUE(table->Locate("Plu", FieldValue::Number(9)));
  // Moving 9 onto 5 clashes, but setting 9 back to its own key posts.
  table->Edit();
  table->SetInteger("Plu", 5);
  EXPECT_THROW(table->Post(), EMemTableError);
  table->SetInteger("Plu", 9);
  table->SetString("Name", "Still water");
  EXPECT_NO_THROW(table->Post());

  // A changed key moves the row to its new place.
  table->Edit();
  table->SetInteger("Plu", 1);
  table->Post();
  EXPECT_EQ(Keys(*table), (std::vector<int64_t>{1, 5}));
  EXPECT_EQ(table->RecNo(), 1u);
  EXPECT_EQ(table->AsString("Name"), "Still water");
}

// The third argument of SetPrimaryIndex decides the case of text keys. With true, "ABC" clashes
// with "abc"; with false, both are kept.
TEST(MemTableIndex, TextAndCompoundKeys) {
  struct Case {
    bool caseInsensitive;
    bool secondAccepted;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    MemTable table({{"Code", FieldType::String, 10}, {"N", FieldType::Integer}});
    table.SetPrimaryIndex("byCode", {"Code"}, c.caseInsensitive);
    table.Append();
    table.SetString("Code", "abc");
    table.Post();
    table.Append();
    table.SetString("Code", "ABC");
    if (c.secondAccepted) {
      EXPECT_NO_THROW(table.Post());
    } else {
      EXPECT_THROW(table.Post(), EMemTableError);
    }
  }

  // Two fields: ordered by the first, then the second; only the pair must be unique. Nulls first.
  MemTable table({{"Grp", FieldType::Integer}, {"Plu", FieldType::LargeInt}});
  table.SetPrimaryIndex("byGrpPlu", {"Grp", "Plu"});
  // A Grp of -1 here means Grp is left null, and nulls sort first. The order is (null,5), (1,3),
  // (1,9), (2,0), (2,1), which gives Plu 5, 3, 9, 0, 1.
  const std::vector<std::pair<int, int>> rows = {{2, 1}, {1, 9}, {2, 0}, {1, 3}, {-1, 5}};
  for (auto [g, p] : rows) {
    table.Append();
    if (g >= 0) table.SetInteger("Grp", g);
    table.SetInteger("Plu", p);
    table.Post();
  }
  EXPECT_EQ(Keys(table, "Plu"), (std::vector<int64_t>{5, 3, 9, 0, 1}));
  table.Append();
  table.SetInteger("Grp", 1);
  table.SetInteger("Plu", 3);
  EXPECT_THROW(table.Post(), EMemTableError);
  table.Cancel();
  // The fields may be named in any order; Plu 9 with Grp 1 is the third row.
  ASSERT_TRUE(table.Locate({"Plu", "Grp"}, {FieldValue::Number(9), FieldValue::Number(1)}));
  EXPECT_EQ(table.RecNo(), 3u);
}

// Locate on a field outside the index scans in index order and stops at the first match. Plu 20 is
// found before 30, though 30 was posted first. The field name "name" is accepted, but the value
// must match exactly.
TEST(MemTableIndex, LocateOnOtherFieldsScansInIndexOrder) {
  auto table = MakeItemTable();
  AddItem(*table, 30, "Same");
  AddItem(*table, 10, "Other");
  AddItem(*table, 20, "Same");
  ASSERT_TRUE(table->Locate("name", FieldValue::Text("Same")));
  EXPECT_EQ(table->AsInteger("Plu"), 20);
  EXPECT_FALSE(table->Locate("Name", FieldValue::Text("same")));  // a scan compares exactly
}

// Setting an index over rows with duplicate keys throws. It leaves the posting order and an empty
// IndexName. Once the second 3 is deleted, the same index is accepted and sorts the rows.
TEST(MemTableIndex, IndexOverRowsWithDuplicatesIsRefusedAndTheOldOrderKept) {
  MemTable table({{"Row", FieldType::Integer}, {"Text", FieldType::String}});
  for (int r : {3, 1, 3}) {
    table.Append();
    table.SetInteger("Row", r);
    table.Post();
  }
  EXPECT_THROW(table.SetPrimaryIndex("byRow", {"Row"}), EMemTableError);
  EXPECT_EQ(Keys(table, "Row"), (std::vector<int64_t>{3, 1, 3}));
  EXPECT_EQ(table.IndexName(), "");
  table.Last();
  table.Delete();
  table.SetPrimaryIndex("byRow", {"Row"});
  EXPECT_EQ(Keys(table, "Row"), (std::vector<int64_t>{1, 3}));
}

}  // namespace
}  // namespace till::prog
