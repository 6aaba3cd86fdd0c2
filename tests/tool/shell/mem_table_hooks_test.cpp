// Defaults after insert, checks before post, required fields.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/tool/shell/mem_table_fixture.h"

namespace till::prog {
namespace {

using test::AddItem;
using test::MakeItemTable;

// AfterInsert fills defaults on Append, before any user value is set. An exception from BeforePost
// reaches the caller unchanged. The row then stays in Insert with its input, and RecordCount grows
// only once a post succeeds.
TEST(MemTableHooks, DefaultsAreSetOnInsertAndChecksKeepTheRowInEdit) {
  auto table = MakeItemTable();
  table->AfterInsert = [](MemTable& t) { t.SetInteger("Grp", 1); };
  table->BeforePost = [](MemTable& t) {
    if (t.AsString("Name").find(';') != std::string::npos)
      throw std::runtime_error("\";\" is not a valid symbol in item name!");
  };
  AddItem(*table, 7, "Bread");

  table->Append();
  // Grp is already 1 from AfterInsert before the test sets any field.
  EXPECT_EQ(table->AsInteger("Grp"), 1);
  table->SetInteger("Plu", 8);
  table->SetString("Name", "Milk;1l");
  try {
    table->Post();
    FAIL() << "a name with ';' was posted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "\";\" is not a valid symbol in item name!");
  }
  EXPECT_EQ(table->State(), TableState::Insert);
  EXPECT_EQ(table->AsString("Name"), "Milk;1l");  // the user's input is still there to correct
  EXPECT_EQ(table->RecordCount(), 1u);

  // Once the name is corrected, the same pending row posts. It keeps the default Grp and adds the
  // second row.
  table->SetString("Name", "Milk 1l");
  table->Post();
  EXPECT_EQ(table->State(), TableState::Browse);
  EXPECT_EQ(table->RecordCount(), 2u);
  EXPECT_EQ(table->AsString("Name"), "Milk 1l");
  EXPECT_EQ(table->AsInteger("Grp"), 1);
}

// When BeforePost fails on an edit, the edit buffer keeps the new price but the stored row keeps
// the old one. Cancel brings back the stored value.
TEST(MemTableHooks, FailedCheckOnEditLeavesTheStoredRowUntilCancel) {
  auto table = MakeItemTable();
  AddItem(*table, 1, "Tea", 15000);
  table->BeforePost = [](MemTable& t) {
    if (t.AsInteger("Prc") < 0) throw std::runtime_error("Negative price");
  };
  table->Edit();
  table->SetInteger("Prc", -1);
  EXPECT_THROW(table->Post(), std::runtime_error);
  EXPECT_EQ(table->State(), TableState::Edit);
  EXPECT_EQ(table->AsInteger("Prc"), -1);
  // ValueAt through a bookmark reads the stored row, not the edit buffer, so it still shows 15000.
  EXPECT_EQ(table->ValueAt(table->GetBookmark(), table->FieldIndex("Prc")).AsNumber(), 15000);
  table->Cancel();
  EXPECT_EQ(table->AsInteger("Prc"), 15000);
}

// BeforePost runs before the buffer is stored, so fields it sets are saved. For "THANK YOU", 18 -
// 9 = 9.
TEST(MemTableHooks, BeforePostMayFillFieldsThatAreStored) {
  MemTable table(
      {{"Line", FieldType::Integer}, {"Text", FieldType::String, 18}, {"UseLength", FieldType::Integer}});
  table.SetPrimaryIndex("mtClicheByLine", {"Line"});
  table.BeforePost = [](MemTable& t) { t.SetInteger("UseLength", 18 - int64_t(t.AsString("Text").size())); };
  table.Append();
  table.SetInteger("Line", 1);
  table.SetString("Text", "THANK YOU");
  table.Post();
  EXPECT_EQ(table.AsInteger("UseLength"), 9);
}

// Plu is defined as required, so posting without it throws an error that names the field. The
// table stays empty and in Insert.
TEST(MemTableHooks, RequiredFieldRefusedWhenNull) {
  auto table = MakeItemTable();
  table->Append();
  table->SetString("Name", "No code");
  try {
    table->Post();
    FAIL() << "a row without its required key was posted";
  } catch (const EMemTableError& e) {
    EXPECT_STREQ(e.what(), "Field 'Plu' must have a value");
  }
  EXPECT_EQ(table->State(), TableState::Insert);
  EXPECT_TRUE(table->IsEmpty());
}

// Moving the cursor posts a changed row. A new row holding only AfterInsert defaults is dropped
// instead, so the count stays 1.
TEST(MemTableHooks, MovingAwayPostsAChangedRowAndDropsAnUntouchedNewOne) {
  auto table = MakeItemTable();
  table->AfterInsert = [](MemTable& t) { t.SetInteger("Grp", 3); };
  AddItem(*table, 1, "A");
  table->Append();  // defaults only
  table->First();
  EXPECT_EQ(table->RecordCount(), 1u);

  table->Edit();
  table->SetString("Name", "B");
  // Last posts the pending edit first, so the row is back in Browse with Name "B".
  table->Last();
  EXPECT_EQ(table->State(), TableState::Browse);
  EXPECT_EQ(table->AsString("Name"), "B");

  // A pending row that fails its post stops the move.
  table->Append();
  table->SetString("Name", "no key");
  EXPECT_THROW(table->First(), EMemTableError);
  EXPECT_EQ(table->State(), TableState::Insert);
}

// Setters need Edit or Insert. In Browse they throw and leave the stored value as it was.
TEST(MemTableHooks, SetOutsideEditIsRefused) {
  auto table = MakeItemTable();
  AddItem(*table, 1, "A");
  EXPECT_THROW(table->SetString("Name", "B"), EMemTableError);
  EXPECT_EQ(table->AsString("Name"), "A");
}

}  // namespace
}  // namespace till::prog
