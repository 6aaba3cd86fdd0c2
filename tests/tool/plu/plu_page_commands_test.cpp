// The item-lines pages' table commands, configuration and offline files, without an ECR.
#include <gtest/gtest.h>

#include "plu_page_fixture.h"
#include "support/temp_dir.h"
#include "tool/plu/plu_database_items_bg_frame.h"
#include "tool/plu/plu_table_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

// Fills one line with a PLU, a name, a barcode (empty unless given) and price 12500, i.e. 1.25. It
// asserts the line exists.
void SetRow(MemTable& t, int64_t line, int64_t plu, const std::string& name, const std::string& bar = {}) {
  ASSERT_TRUE(t.Locate("Line", FieldValue::Number(line)));
  t.Edit();
  t.SetInteger("PLU", plu);
  t.SetString("Name", name);
  t.SetString("Bar", bar);
  t.SetInteger("Price", 12500);
  t.Post();
}

// Lists each action as id=caption in the page's order, so whole action lists can be compared.
std::vector<std::string> Captions(const TfrmBaseFrame& page) {
  std::vector<std::string> out;
  for (const auto& a : page.Actions()) out.push_back(a.Id + "=" + a.Caption);
  return out;
}

TEST(PluLinePage, StartsWithTheModelsLinesAndFileNewRefillsThem) {
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG", 2500);
  MemTable& t = page->MemTable;
  ASSERT_EQ(t.RecordCount(), 2500u);
  t.First();
  EXPECT_EQ(t.AsInteger("Line"), 1);
  EXPECT_TRUE(t.IsNull("PLU"));
  t.Last();
  EXPECT_EQ(t.AsInteger("Line"), 2500);
  SetRow(t, 7, 70, "SEVEN");
  // ClearTable refills the same count of empty lines instead of leaving the table empty.
  page->ClearTable();
  ASSERT_EQ(t.RecordCount(), 2500u);
  ASSERT_TRUE(t.Locate("Line", FieldValue::Number(7)));
  EXPECT_TRUE(t.IsNull("PLU"));

  // The pTAB pages refill too (their lines hold PLU n).
  auto ptab = MakePage(host, "TfrmFramePluTableBG_KL20H", 4);
  ptab->MemTable.First();
  ptab->MemTable.Edit();
  ptab->MemTable.SetString("Name", "X");
  ptab->MemTable.Post();
  ptab->ClearTable();
  EXPECT_EQ(ptab->MemTable.RecordCount(), 4u);
  ptab->MemTable.First();
  EXPECT_TRUE(ptab->MemTable.IsNull("Name"));
  EXPECT_EQ(ptab->MemTable.AsInteger("PLU"), 1);

  // The VX-20 page is capped at 204 lines even when 2500 are asked for.
  auto vx = MakePage(host, "TfrmFramePluTableVX20", 2500);
  EXPECT_EQ(vx->MemTable.RecordCount(), 204u);
}

TEST(PluLinePage, ColumnsPermissionsAndCaptionsPerClass) {
  TestFrameHost host;
  // Joins the titles of visible columns, each followed by |.
  auto titles = [](const TfrmBaseFrame& p) {
    std::string s;
    for (const auto& c : p.Columns)
      if (c.Visible) s += c.Title + "|";
    return s;
  };
  auto bg = MakePage(host, "TfrmFramePluTableBG", 1);
  EXPECT_EQ(titles(*bg), "Line|PLU code|Name|VAT|Barcode|Price|Type price|Stand|Group|");
  // Line is read-only and BG pages have fixed lines, so no inserts. KL2004 hides Line and allows
  // insert and delete.
  EXPECT_TRUE(bg->Columns[0].ReadOnly);
  EXPECT_FALSE(bg->Permissions.AllowInsert);
  auto kl = MakePage(host, "TfrmFramePluTableBG_KL2004", 1);
  EXPECT_EQ(titles(*kl), "PLU code|Name|VAT|Barcode|Price|Type price|Stand|Group|");
  EXPECT_TRUE(kl->Permissions.AllowInsert && kl->Permissions.AllowDelete);
  auto kl20h = MakePage(host, "TfrmFramePluTableBG_KL20H", 1);
  EXPECT_EQ(titles(*kl20h), "PLU code|Name|VAT|Barcode|Price|Type price|Stand|Department|");
  auto kl200 = MakePage(host, "TfrmFramePluTableBG_KL200", 1);
  // KL200 orders its columns differently, and its file actions have their own captions. The same
  // action id is captioned "Write all lines" on KL20H.
  EXPECT_EQ(titles(*kl200), "PLU code|Name|Price|Stand|Department|VAT|Type price|Barcode|");
  EXPECT_EQ(kl200->FindAction("make-write-file")->Caption, "Create a file for writing all the lines");
  EXPECT_EQ(kl200->FindAction("make-read-selected-file")->Caption,
            "Create a file for reading the selected items");
  EXPECT_EQ(kl20h->FindAction("make-write-file")->Caption, "Write all lines");
  auto vx = MakePage(host, "TfrmFramePluTableVX25", 1);
  EXPECT_EQ(titles(*vx), "Line|Name|VAT|Price|");
  // Write actions and the five table commands only.
  EXPECT_EQ(Captions(*vx),
            (std::vector<std::string>{"write=Write all lines", "write-selected=Write selected lines",
                                      "previous-valid=Go to previous valid item",
                                      "next-valid=Go to next valid item", "goto-line=Go to line number",
                                      "clear-selected=Clear selected items", "set-count=Set count lines"}));
  auto db = MakePage(host, "TfrmFramePluDatabaseItemsBG", 0);
  EXPECT_EQ(titles(*db), "PLU code|Name|VAT|Barcode|Price|Type price|Stand|Group|");
  EXPECT_EQ(db->FindAction("delete-all")->Caption, "Delete all lines");
  // Column 4 of the database page is the price, shown with two decimals.
  EXPECT_EQ(db->Columns[4].DisplayFormat, "0.00");
}

TEST(PluLinePage, GotoLineAndValidItems) {
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG", 10);
  auto& p = As<TfrmFramePluTable>(page);
  MemTable& t = p.MemTable;
  SetRow(t, 3, 30, "A");
  SetRow(t, 8, 80, "B");
  t.First();
  p.GotoNextValidItem();
  EXPECT_EQ(t.AsInteger("Line"), 3);
  p.GotoNextValidItem();
  EXPECT_EQ(t.AsInteger("Line"), 8);
  p.GotoNextValidItem();  // none after: stops at the end
  EXPECT_EQ(t.AsInteger("Line"), 10);
  p.GotoPriorValidItem();
  EXPECT_EQ(t.AsInteger("Line"), 8);

  // Inputs in turn: 6 is valid, 11 is past the 10 lines, x is not a number, and nullopt stands for
  // Cancel.
  host.inputs = {"6", "11", "x", std::nullopt};
  p.GotoLineNumber();
  EXPECT_EQ(t.AsInteger("Line"), 6);
  // The prompt shows the range from 1 to the page's line count.
  EXPECT_EQ(host.prompts.back(), "Go to line number (1 - 10):");
  EXPECT_EQ(Failure([&] { p.GotoLineNumber(); }), "Wrong line number !");
  EXPECT_EQ(Failure([&] { p.GotoLineNumber(); }), "Wrong line number !");
  EXPECT_EQ(Failure([&] { p.GotoLineNumber(); }), "");  // Cancel
  EXPECT_EQ(t.AsInteger("Line"), 6);
}

TEST(PluLinePage, SetCountLinesResizesAndStoresTheCount) {
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG", 10);
  auto& p = As<TfrmFramePluTable>(page);
  // 15001 is over the top of 15000 and 0 is under 1. Then 12 grows the table and 4 shrinks it.
  host.inputs = {"15001", "0", "12", "4"};
  EXPECT_EQ(Failure([&] { p.SetLineCount(); }),
            "Wrong lines count !\r\nValid values are between 1 and 15000");
  EXPECT_EQ(host.prompts.back(), "Set item lines count to:");
  EXPECT_EQ(Failure([&] { p.SetLineCount(); }),
            "Wrong lines count !\r\nValid values are between 1 and 15000");
  // Refused counts leave the table at 10 rows.
  EXPECT_EQ(p.MemTable.RecordCount(), 10u);
  p.SetLineCount();
  EXPECT_EQ(p.MemTable.RecordCount(), 12u);
  p.MemTable.Last();
  EXPECT_EQ(p.MemTable.AsInteger("Line"), 12);
  // The accepted count is also handed to the host as the stored item-line count.
  EXPECT_EQ(host.itemLines, 12);
  p.SetLineCount();
  EXPECT_EQ(p.MemTable.RecordCount(), 4u);
  EXPECT_EQ(host.itemLines, 4);

  auto vx = MakePage(host, "TfrmFramePluTableVX20", 0);
  host.inputs = {"205"};
  EXPECT_EQ(Failure([&] { As<TfrmFramePluTable>(vx).SetLineCount(); }),
            "Wrong lines count !\r\nValid values are between 1 and 204");

  // Pages keyed by PLU grow by PLU.
  auto kl = MakePage(host, "TfrmFramePluTableBG_KL2004", 3);
  // Rows added to a page keyed by PLU get a PLU equal to their line.
  As<TfrmFramePluTable>(kl).ResizeLines(5);
  kl->MemTable.Last();
  EXPECT_EQ(kl->MemTable.AsInteger("PLU"), 5);
  EXPECT_EQ(kl->MemTable.AsInteger("Line"), 5);
}

TEST(PluLinePage, ClearSelectedLines) {
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG", 6);
  auto& p = As<TfrmFramePluTable>(page);
  MemTable& t = p.MemTable;
  SetRow(t, 2, 20, "TWO", "12345");
  SetRow(t, 4, 40, "FOUR");
  SetRow(t, 5, 50, "FIVE");
  t.Locate("Line", FieldValue::Number(2));
  t.SelectRow(t.GetBookmark());
  t.Locate("Line", FieldValue::Number(4));
  t.SelectRow(t.GetBookmark());
  // No to the first question, Yes to the second.
  host.answers = {false, true};
  p.ClearSelectedLines();  // No
  EXPECT_EQ(host.messages.back(), "Are you sure you want to clear selected item lines ?");
  EXPECT_EQ(host.kinds.back(), mkQuestion);
  t.Locate("Line", FieldValue::Number(2));
  EXPECT_EQ(t.AsString("Name"), "TWO");
  p.ClearSelectedLines();
  for (int line : {2, 4}) {
    t.Locate("Line", FieldValue::Number(line));
    EXPECT_TRUE(t.IsNull("PLU"));
    EXPECT_TRUE(t.IsNull("Name"));
    EXPECT_TRUE(t.IsNull("Bar"));
    EXPECT_EQ(t.AsInteger("Price"), 0);
    EXPECT_EQ(t.AsInteger("VAT"), 2);
  }
  t.Locate("Line", FieldValue::Number(5));
  EXPECT_EQ(t.AsString("Name"), "FIVE");

  // On a page keyed by PLU two cleared rows keep their own lines.
  auto ptab = MakePage(host, "TfrmFramePluTableBG_KL200", 4);
  MemTable& k = ptab->MemTable;
  for (int line : {1, 2}) {
    k.Locate("Line", FieldValue::Number(line));
    k.SelectRow(k.GetBookmark());
  }
  host.answers = {true};
  As<TfrmFramePluTable>(ptab).ClearSelectedLines();
  // Both cleared rows keep their own lines; none is removed or merged, so all 4 remain.
  EXPECT_EQ(k.RecordCount(), 4u);
  EXPECT_TRUE(k.Locate("Line", FieldValue::Number(2)));
}

TEST(PluLinePage, CommandFilesPerFamily) {
  TempDir dir;
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG", 5);
  auto& p = As<TfrmFramePluTable>(page);
  SetRow(p.MemTable, 3, 33, "MILK", "3800123456789");
  const std::string f = (dir / "PLU.txt").string();
  host.saveNames = {f};
  p.FindAction("make-write-file")->Execute();
  // The file line holds line, PLU, name and price, then Stn 1, Grp 1, VAT 2, PrcType 0, with the
  // barcode split 5 + 8. It leaves empty the two fields the ECR blocks carry as 0, and ends in
  // \r\n.
  EXPECT_EQ(ReadFile(f), "W0;3;33;MILK;1.25;;1;1;2;0;;38001;23456789;\r\n");

  p.MemTable.Locate("Line", FieldValue::Number(4));
  p.MemTable.SelectRow(p.MemTable.GetBookmark());
  host.saveNames = {f};
  p.FindAction("make-write-selected-file")->Execute();
  EXPECT_EQ(ReadFile(f), "W0;4;;;0.00;;1;1;2;0;;;;\r\n");
  host.saveNames = {f};
  p.FindAction("make-read-selected-file")->Execute();
  EXPECT_EQ(ReadFile(f), "R0;4;\r\n");
  p.MemTable.ClearSelection();
  host.saveNames = {f};
  p.FindAction("make-read-selected-file")->Execute();
  // With no selection, the read-selected file comes out empty.
  EXPECT_EQ(ReadFile(f), "");
  host.saveNames = {f};
  p.FindAction("make-read-file")->Execute();
  // The read-all file is a .RI line followed by a single R0;0; request.
  EXPECT_EQ(ReadFile(f), ".RI\r\nR0;0;\r\n");

  auto kl200 = MakePage(host, "TfrmFramePluTableBG_KL200", 2);
  kl200->MemTable.First();
  kl200->MemTable.Edit();
  kl200->MemTable.SetString("Name", "BREAD");
  kl200->MemTable.SetInteger("Department", 5);
  kl200->MemTable.SetInteger("PrcType", 3);
  kl200->MemTable.Post();
  host.saveNames = {f};
  kl200->FindAction("make-write-file")->Execute();
  EXPECT_EQ(ReadFile(f), "W0;1;1;BREAD;0.00;3;1;5;2;;;;;\r\nW0;2;2;;0.00;0;1;0;2;;;;;\r\n");

  auto db = MakePage(host, "TfrmFramePluDatabaseItemsBG", 0);
  db->MemTable.Append();
  db->MemTable.SetInteger("Plu", 1234567890123456);
  db->MemTable.SetString("Name", "TEA");
  db->MemTable.SetString("Bar", "123");
  db->MemTable.SetInteger("Prc", 5000);
  db->MemTable.Post();
  db->MemTable.Append();
  db->MemTable.SetInteger("Plu", 7);
  db->MemTable.Post();
  host.saveNames = {f};
  db->FindAction("make-write-file")->Execute();
  // The table orders by Plu, so PLU 7 comes first although it was appended later. Prc 5000 goes
  // out as 0.50, and the new row's Vat 2 default appears.
  EXPECT_EQ(ReadFile(f), "W0;7;;2;;0.00;;1;1;1;\r\nW0;1234567890123456;TEA;2;123;0.50;;1;1;1;\r\n");
  // Record 1 is the TEA row under that Plu order.
  db->MemTable.SelectRow(db->MemTable.BookmarkAt(1));
  host.saveNames = {f};
  db->FindAction("make-write-selected-file")->Execute();
  EXPECT_EQ(ReadFile(f), "W0;1234567890123456;TEA;2;123;0.50;;1;1;1;\r\n");
  host.saveNames = {f};
  db->FindAction("make-read-selected-file")->Execute();
  EXPECT_EQ(ReadFile(f), "R0;1234567890123456;\r\n");
}

TEST(PluLinePage, ResponseFileUpdatesLinesAppendsNewOnesAndRefusesOtherTables) {
  TempDir dir;
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG", 3);
  WriteFile(dir / "a.RI",
            "R0;2;22;MILK;1.50;0;3;4;5;1;0;38001;23456789;\r\n"
            "R0;7;77;EGGS;x;0;1;1;2;0;0;;12345;\r\n");
  host.openNames = {(dir / "a.RI").string()};
  page->FindAction("load-response")->Execute();
  EXPECT_EQ(host.openRequests.back().Filter, "Responce file (*.RI)|*.RI");
  MemTable& t = page->MemTable;
  EXPECT_EQ(t.RecordCount(), 4u);
  ASSERT_TRUE(t.Locate("Line", FieldValue::Number(2)));
  EXPECT_EQ(t.AsInteger("PLU"), 22);
  EXPECT_EQ(t.AsString("Name"), "MILK");
  EXPECT_EQ(t.AsInteger("Price"), 15000);
  EXPECT_EQ(t.AsInteger("Stn"), 3);
  EXPECT_EQ(t.AsInteger("Grp"), 4);
  EXPECT_EQ(t.AsInteger("VAT"), 5);
  EXPECT_EQ(t.AsInteger("PrcType"), 1);
  EXPECT_EQ(t.AsString("Bar"), "3800123456789");
  ASSERT_TRUE(t.Locate("Line", FieldValue::Number(7)));
  EXPECT_EQ(t.AsInteger("Price"), 0);
  // An empty first barcode part and 12345 give only the padded second part, 00012345.
  EXPECT_EQ(t.AsString("Bar"), "00012345");

  // An R2 prefix belongs to another table.
  WriteFile(dir / "b.RI", "R2;1;X;1;\r\n");
  host.openNames = {(dir / "b.RI").string()};
  EXPECT_EQ(Failure([&] { page->FindAction("load-response")->Execute(); }),
            "This file is not for this table!");

  // A line number the table cannot hold refuses the file and leaves no row in the making.
  WriteFile(dir / "big.RI", "R0;1;11;TEA;1.00;0;1;1;1;0;0;;;\r\nR0;380000000000;12;X;1;\r\n");
  host.openNames = {(dir / "big.RI").string()};
  // The first line of the file was applied before the bad line number stopped the load, and that
  // row stays.
  EXPECT_NE(Failure([&] { page->FindAction("load-response")->Execute(); }), "");
  EXPECT_EQ(t.State(), TableState::Browse);
  EXPECT_EQ(t.RecordCount(), 4u);
  ASSERT_TRUE(t.Locate("Line", FieldValue::Number(1)));
  EXPECT_EQ(t.AsString("Name"), "TEA");

  // The pTAB pages read the eighth field as the department.
  auto kl20h = MakePage(host, "TfrmFramePluTableBG_KL20H", 3);
  WriteFile(dir / "c.RI", "0;2;2;SALT;0.80;0;1;9;2;0;0;;;\r\n");
  host.openNames = {(dir / "c.RI").string()};
  kl20h->FindAction("load-response")->Execute();
  ASSERT_TRUE(kl20h->MemTable.Locate("Line", FieldValue::Number(2)));
  EXPECT_EQ(kl20h->MemTable.AsInteger("Department"), 9);
  EXPECT_EQ(kl20h->MemTable.AsInteger("Grp"), 9);
  EXPECT_EQ(kl20h->MemTable.RecordCount(), 3u);
}

TEST(PluDatabasePage, ResponseFileAppendsAndStopsAtAKnownPlu) {
  TempDir dir;
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluDatabaseItemsBG", 0);
  // PLU 5 is repeated on the third line, which stops the load. The fourth line, 11, is never
  // appended.
  WriteFile(dir / "a.RI",
            "R0;5;TEA;1;123;0.50;0;2;3;4;\r\nR0;9;COFFEE;2;;1.00;0;1;1;1;\r\nR0;5;AGAIN;1;;0;0;1;1;1;\r\nR0;"
            "11;LATE;1;;0;0;1;1;1;\r\n");
  host.openNames = {(dir / "a.RI").string()};
  EXPECT_NE(Failure([&] { page->FindAction("load-response")->Execute(); }), "");
  MemTable& t = page->MemTable;
  EXPECT_EQ(t.RecordCount(), 2u);
  ASSERT_TRUE(t.Locate("Plu", FieldValue::Number(5)));
  EXPECT_EQ(t.AsString("Name"), "TEA");
  // From R0;5;TEA;1;123;0.50;0;2;3;4; the price type is 2, the stand 3 and the group 4.
  EXPECT_EQ(t.AsInteger("PrcType"), 2);
  EXPECT_EQ(t.AsInteger("Stn"), 3);
  EXPECT_EQ(t.AsInteger("Grp"), 4);
  EXPECT_EQ(t.State(), TableState::Browse);

  WriteFile(dir / "b.RI", "R16;1;X;1;\r\n");
  host.openNames = {(dir / "b.RI").string()};
  EXPECT_EQ(Failure([&] { page->FindAction("load-response")->Execute(); }),
            "This file is not for this table!");
  // A refused file adds no rows.
  EXPECT_EQ(t.RecordCount(), 2u);
}

TEST(PluDatabasePage, SelectedActionsWithoutSelectionAskAboutTheCurrentItem) {
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluDatabaseItemsBG", 0);
  page->MemTable.Append();
  page->MemTable.SetInteger("Plu", 3);
  page->MemTable.Post();
  // No to both questions, so the item is neither written nor deleted and stays in the table.
  host.answers = {false, false};
  page->FindAction("write-selected")->Execute();
  page->FindAction("delete-selected")->Execute();
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Write current item to ECR\r\nAre you sure ?",
                                                     "Delete current item from ECR\r\nAre you sure ?"}));
  EXPECT_EQ(page->MemTable.RecordCount(), 1u);
}

}  // namespace
}  // namespace till::test
