// Cursor, bookmarks, selection, unindexed insert order, field sizes and ranges.
#include <gtest/gtest.h>

#include "tests/tool/shell/mem_table_fixture.h"

namespace till::prog {
namespace {

using test::AddItem;
using test::Keys;
using test::MakeItemTable;

// Posting 4, 2, 8, 6 still walks as 2, 4, 6, 8 under the Plu index. After a delete the cursor sits
// on the next row in index order. If the last row was deleted, it sits on the new last row:
// deleting 4 leaves it on 6, and deleting 8 leaves it on 6 again.
TEST(MemTableCursor, WalksInIndexOrderAndDeleteMovesToTheNextRow) {
  auto table = MakeItemTable();
  for (int64_t plu : {4, 2, 8, 6}) AddItem(*table, plu, "x");
  std::vector<int64_t> seen;
  for (table->First(); !table->Eof(); table->Next()) seen.push_back(table->AsInteger("Plu"));
  EXPECT_EQ(seen, (std::vector<int64_t>{2, 4, 6, 8}));
  seen.clear();
  for (table->Last(); !table->Bof(); table->Prior()) seen.push_back(table->AsInteger("Plu"));
  EXPECT_EQ(seen, (std::vector<int64_t>{8, 6, 4, 2}));

  ASSERT_TRUE(table->Locate("Plu", FieldValue::Number(4)));
  table->Delete();
  EXPECT_EQ(table->AsInteger("Plu"), 6);
  table->Last();
  table->Delete();
  EXPECT_EQ(table->AsInteger("Plu"), 6);
  EXPECT_EQ(Keys(*table), (std::vector<int64_t>{2, 6}));
  // An emptied table puts First at Eof with RecNo 0, and Delete with no current row throws.
  table->EmptyTable();
  table->First();
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecNo(), 0u);
  EXPECT_THROW(table->Delete(), EMemTableError);
}

// A bookmark stays usable while other rows are added around it. It dies with its own row, or when
// the table is emptied.
TEST(MemTableCursor, BookmarksOutliveOtherChangesButNotTheirRow) {
  auto table = MakeItemTable();
  AddItem(*table, 50, "Fifty");
  const Bookmark fifty = table->GetBookmark();
  AddItem(*table, 10, "Ten");
  const Bookmark ten = table->GetBookmark();
  for (int64_t plu = 11; plu < 40; ++plu) AddItem(*table, plu, "x");
  table->GotoBookmark(fifty);
  EXPECT_EQ(table->AsString("Name"), "Fifty");
  // Ten and 11 to 39 make 30 keys below 50, so the row added first now sits at one-based position
  // 31.
  EXPECT_EQ(table->RecNo(), 31u);

  table->GotoBookmark(ten);
  table->Delete();
  // A deleted row's bookmark stays invalid even when a new row with the same key follows. Only the
  // bookmarks of other rows survive.
  EXPECT_FALSE(table->BookmarkValid(ten));
  AddItem(*table, 10, "Ten again");  // may reuse the storage of the deleted row
  EXPECT_FALSE(table->BookmarkValid(ten));
  EXPECT_THROW(table->GotoBookmark(ten), EMemTableError);
  EXPECT_TRUE(table->BookmarkValid(fifty));

  // EmptyTable voids every bookmark, even one whose key is posted again.
  table->EmptyTable();
  AddItem(*table, 50, "New fifty");
  EXPECT_FALSE(table->BookmarkValid(fifty));
}

// Rows are selected in the order 30, 10, 20, but SelectedRows gives their bookmarks in index
// order.
TEST(MemTableCursor, SelectionIsInIndexOrderAndLosesDeletedRows) {
  auto table = MakeItemTable();
  std::vector<Bookmark> marks;
  for (int64_t plu : {30, 10, 20}) {
    AddItem(*table, plu, "x");
    marks.push_back(table->GetBookmark());
  }
  for (Bookmark b : marks) table->SelectRow(b);
  std::vector<int64_t> selected;
  for (Bookmark b : table->SelectedRows()) selected.push_back(table->ValueAt(b, 0).AsNumber());
  EXPECT_EQ(selected, (std::vector<int64_t>{10, 20, 30}));

  // The row behind marks[1] is Plu 10. Deleting it drops it from the selection, leaving 30 and 20.
  // Unselecting 30 leaves only marks[2], and selecting the dead bookmark throws.
  table->GotoBookmark(marks[1]);
  table->Delete();
  EXPECT_EQ(table->SelectedCount(), 2u);
  table->SelectRow(marks[0], false);
  ASSERT_EQ(table->SelectedRows().size(), 1u);
  EXPECT_EQ(table->SelectedRows()[0], marks[2]);
  EXPECT_THROW(table->SelectRow(marks[1]), EMemTableError);
  table->EmptyTable();
  EXPECT_EQ(table->SelectedCount(), 0u);
}

// With no index, Append always adds at the end. Insert puts the new row before the current one,
// and the posted row becomes current.
TEST(MemTableCursor, WithoutIndexInsertGoesBeforeTheCurrentRowAppendToTheEnd) {
  MemTable table({{"N", FieldType::Integer}});
  auto add = [&](bool insert, int n) {
    insert ? table.Insert() : table.Append();
    table.SetInteger("N", n);
    table.Post();
  };
  add(false, 1);
  add(false, 2);
  // Many inserts at one place run out of room between neighbours and must keep the order.
  table.First();
  table.Next();                                  // on 2
  // Each insert lands before the row just posted, so 100 to 179 end up reversed between 1 and 2.
  for (int n = 100; n < 180; ++n) add(true, n);  // each goes before the previous one
  add(false, 3);
  std::vector<int64_t> expected = {1};
  for (int n = 179; n >= 100; --n) expected.push_back(n);
  expected.push_back(2);
  expected.push_back(3);
  EXPECT_EQ(Keys(table, "N"), expected);
}

// The size of 22 counts characters, not bytes, so the 27-character Cyrillic name keeps its first
// 22.
TEST(MemTableCursor, TextsAreCutToTheFieldSizeInCharacters) {
  auto table = MakeItemTable();
  AddItem(*table, 1, "Кашкавал Витоша 400г особен");  // 27 characters, 50 bytes
  EXPECT_EQ(table->AsString("Name"), "Кашкавал Витоша 400г о");
  // Shrinking the field size also cuts the values already stored.
  table->SetFieldSize("Name", 8);
  EXPECT_EQ(table->AsString("Name"), "Кашкавал");
  table->Edit();
  table->SetString("Name", "");
  table->Post();
  EXPECT_TRUE(table->IsNull("Name"));  // an empty text is null, as the files write it
}

// Each setter checks the value against the field's type and refuses values out of range. Integer
// is 32-bit signed, so 2^31 is refused and -2^31 accepted. Boolean refuses 2 and Time refuses
// 86400. A String refuses a number, LargeInt refuses text but takes 2^40, and an unknown field
// name throws.
TEST(MemTableCursor, NumbersOutsideTheirFieldAreRefused) {
  MemTable table({{"I", FieldType::Integer},
                  {"B", FieldType::Boolean},
                  {"T", FieldType::Time},
                  {"S", FieldType::String, 5},
                  {"L", FieldType::LargeInt}});
  table.Append();
  EXPECT_THROW(table.SetInteger("I", int64_t(1) << 31), EMemTableError);
  EXPECT_NO_THROW(table.SetInteger("I", -(int64_t(1) << 31)));
  EXPECT_THROW(table.SetInteger("B", 2), EMemTableError);
  EXPECT_THROW(table.SetInteger("T", 86400), EMemTableError);
  EXPECT_THROW(table.SetInteger("S", 1), EMemTableError);
  EXPECT_THROW(table.SetValue("L", FieldValue::Text("1")), EMemTableError);
  EXPECT_NO_THROW(table.SetInteger("L", int64_t(1) << 40));
  EXPECT_THROW(table.SetInteger("Nope", 1), EMemTableError);
}

}  // namespace
}  // namespace till::prog
