// Row checks and the cliche's line bookkeeping, the model variants and the fixed-row page.
#include "page_fixture.h"
#include "tool/shell/field_text.h"
#include "tool/shell/frame_class.h"
#include "tool/tables/cliche_vx20_frame.h"
#include "tool/tables/cliche_vx25_frame.h"
#include "tool/tables/date_time_frame.h"
#include "tool/tables/departments_frame.h"
#include "tool/tables/discounts_frame.h"
#include "tool/tables/operators_vx20_frame.h"
#include "tool/tables/operators_vx25_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

// Adds nothing to PageTest: each test gets a fresh host and temporary folder, and takes Run and
// ErrorOf from there.
class PageChecks : public PageTest {};

// VAT is checked on post. The bounds 0 and 8 pass, while 9 and -1 are refused with the same
// message, so both ends of the range are covered.
TEST_F(PageChecks, DepartmentVatRange) {
  const struct {
    const char* vat;
    const char* error;
  } cases[] = {{"0", ""}, {"8", ""}, {"9", "Valid VAT is: 0.00 - 8.00"}, {"-1", "Valid VAT is: 0.00 - 8.00"}};
  TfrmFrameDepartments page(host);
  // Each case takes the next row number, so the two accepted rows never share a Row value and a
  // refusal cannot come from a repeated row.
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vat);
    EXPECT_EQ(ErrorOf([&] {
                AddRow(page.MemTable, {{"Row", std::to_string(++row)}, {"VAT", c.vat}});
              }),
              c.error);
    // A refused post leaves the appended row being edited, and Cancel drops it before the next
    // Append. The count of 2 below shows that the posted rows stay.
    page.MemTable.Cancel();
  }
  EXPECT_EQ(page.MemTable.RecordCount(), 2u);
}

// The cases with an empty Row show the order of the checks: Allowed comes before Value, and Value
// before the missing Row, because each case fails on the first one it breaks. 99.99 passes while
// 99.991 fails, so the third decimal already counts.
TEST_F(PageChecks, DiscountChecksInTheirOrder) {
  const struct {
    const char* row;
    const char* allowed;
    const char* value;
    const char* error;
  } cases[] = {
      {"1", "1", "99.99", ""},
      {"2", "0", "0", ""},
      {"3", "1", "99.991", "Valid discount value is: 0 - 99.99"},
      {"3", "1", "-0.01", "Valid discount value is: 0 - 99.99"},
      {"3", "2", "5", "Valid value for Allowed is 0 or 1"},
      {"3", "-1", "5", "Valid value for Allowed is 0 or 1"},
      {"", "2", "100", "Valid value for Allowed is 0 or 1"},
      {"", "1", "100", "Valid discount value is: 0 - 99.99"},
      {"", "1", "5", "Enter value in the field Row!"},
  };
  TfrmFrameDisconts page(host);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.row) + "/" + c.allowed + "/" + c.value);
    EXPECT_EQ(ErrorOf([&] {
                AddRow(page.MemTable, {{"Row", c.row}, {"Allowed", c.allowed}, {"Value", c.value}});
              }),
              c.error);
    page.MemTable.Cancel();
  }
  // Value reads back in ten-thousandths, so 99.99 becomes 999900.
  EXPECT_EQ(RowsOf(page.MemTable), (std::vector<std::string>{"1|1|999900", "2|0|0"}));
}

TEST_F(PageChecks, ClicheAlignmentOnTheLineWidth) {
  TfrmFrameCliche page(host);
  // The line is 32 wide. Centring SHOP (4 characters) pads (32 - 4) / 2 = 14 spaces, and right
  // alignment pads 32 - 4 = 28.
  page.Configure(32, 0, 0);
  AddRow(page.MemTable, {{"Line", "1"}, {"Text", "SHOP"}});
  AddRow(page.MemTable, {{"Line", "2"}, {"Text", "  NOT SELECTED"}});
  // Only row 1 is selected. Row 2 keeps its leading spaces through every step, so the alignment
  // actions change the selection only.
  page.MemTable.SelectRow(page.MemTable.BookmarkAt(0));
  const struct {
    const char* action;
    std::string text;
  } steps[] = {
      {"align-center", std::string(14, ' ') + "SHOP"}, {"align-left", "SHOP"},
      {"align-right", std::string(28, ' ') + "SHOP"},  {"align-left", "SHOP"},
      {"align-right", std::string(28, ' ') + "SHOP"},  {"align-center", std::string(14, ' ') + "SHOP"}};
  // Each step starts from the text the previous one left, so the list covers every move between
  // left, centre and right. The last field stays 28 throughout because it counts the room left
  // after the text without its leading spaces: 32 - 4 for row 1, and 32 - 12 = 20 for row 2.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.action);
    Run(page, s.action);
    EXPECT_EQ(RowsOf(page.MemTable),
              (std::vector<std::string>{"1|" + s.text + "||28", "2|  NOT SELECTED||20"}));
  }
  EXPECT_TRUE(page.FindAction("align-left")->UsesSelection);
}

TEST_F(PageChecks, ClicheLineWidthComesFromTheModel) {
  TfrmFrameCliche page(host);
  // At width 18 the Text column is 11 per character wide, a new row starts with 18 free, and the
  // 26-letter text is cut to its first 18 on post, which leaves 0 free.
  page.Configure(18, 2500, 0);
  EXPECT_EQ(page.Columns[1].FieldName, "Text");
  EXPECT_EQ(page.Columns[1].Width, 18 * 11);
  page.MemTable.Append();
  EXPECT_EQ(page.MemTable.AsInteger("UseLength"), 18);
  page.MemTable.SetInteger("Line", 1);
  page.MemTable.SetString("Text", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  page.MemTable.Post();
  EXPECT_EQ(RowsOf(page.MemTable), std::vector<std::string>{"1|ABCDEFGHIJKLMNOPQR||0"});

  // Centring a text that fills the line, or a longer one going right, leaves it trimmed.
  page.MemTable.SelectRow(page.MemTable.BookmarkAt(0));
  Run(page, "align-center");
  Run(page, "align-right");
  EXPECT_EQ(page.MemTable.AsString("Text"), "ABCDEFGHIJKLMNOPQR");
  // Characters, not bytes, count.
  page.MemTable.Edit();
  // The three Cyrillic letters take six bytes in UTF-8. Right alignment pads 18 - 3 = 15, not 18 -
  // 6 = 12, and the free count becomes 15 as well.
  page.MemTable.SetString("Text", "ДОМ");
  page.MemTable.Post();
  Run(page, "align-right");
  EXPECT_EQ(page.MemTable.AsString("Text"), std::string(15, ' ') + "ДОМ");
  EXPECT_EQ(page.MemTable.AsInteger("UseLength"), 15);
}

// The VX20 and VX25 pages lack the read action that the base operators and cliche pages have, but
// keep write and make-write-file.
TEST_F(PageChecks, ModelVariantsWithoutTheReadAction) {
  TfrmFrameOperators operators(host);
  TfrmFrameOperatorsVX20 operators20(host);
  TfrmFrameOperatorsVX25 operators25(host);
  TfrmFrameCliche cliche(host);
  TfrmFrameClicheVX20 cliche20(host);
  TfrmFrameClicheVX25 cliche25(host);
  EXPECT_NE(operators.FindAction("read"), nullptr);
  EXPECT_NE(cliche.FindAction("read"), nullptr);
  for (TfrmBaseFrame* page :
       std::initializer_list<TfrmBaseFrame*>{&operators20, &operators25, &cliche20, &cliche25}) {
    EXPECT_EQ(page->FindAction("read"), nullptr);
    EXPECT_NE(page->FindAction("write"), nullptr);
    EXPECT_NE(page->FindAction("make-write-file"), nullptr);
  }
}

// The page has one fixed row: it starts with it, refuses inserts and deletes, and keeps it through
// a load and a clear.
TEST_F(PageChecks, DateTimePageHoldsOneRow) {
  TfrmFrameSetDateTime page(host);
  EXPECT_EQ(page.MemTable.RecordCount(), 1u);
  EXPECT_FALSE(page.Permissions.AllowInsert);
  EXPECT_FALSE(page.Permissions.AllowDelete);
  const std::time_t now = 1236262020;  // 5 March 2009 in every time zone
  // Now is replaced so that load-from-pc sees a fixed instant. The expected texts are formatted
  // from that same instant in the local zone, so the result does not depend on where the test
  // runs.
  page.Now = [now] { return now; };
  std::tm local{};
  localtime_r(&now, &local);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%d.%m.%Y", &local);
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  Run(page, "load-from-pc");
  EXPECT_EQ(page.MemTable.AsString("Date"), date);
  EXPECT_EQ(page.MemTable.AsString("Time"), time);
  EXPECT_EQ(std::string(date).substr(2), ".03.2009");
  EXPECT_EQ(page.MemTable.RecordCount(), 1u);
  // ClearTable empties the row's fields instead of deleting the row, so the count stays 1.
  page.ClearTable();
  EXPECT_EQ(page.MemTable.RecordCount(), 1u);
  EXPECT_EQ(page.MemTable.AsString("Date"), "");
}

}  // namespace
}  // namespace till::test

namespace till::test {
namespace {

// Each page class is looked up by its registered name, and the VX20 and VX25 variants share the
// CLI page and caption of their base page. Every action of a created page must have a caption and
// a nonzero placement.
TEST(TableFrameClasses, RegisteredWithTheirCliPagesAndCaptions) {
  const struct {
    const char* name;
    const char* cliPage;
    const char* caption;
  } cases[] = {
      {"TfrmFrameOperators", "operators", "Operators"},
      {"TfrmFrameOperatorsVX20", "operators", "Operators"},
      {"TfrmFrameOperatorsVX25", "operators", "Operators"},
      {"TfrmFrameDepartments", "departments", "Departments"},
      {"TfrmFrameCliche", "cliche", "Cliche"},
      {"TfrmFrameClicheVX20", "cliche", "Cliche"},
      {"TfrmFrameClicheVX25", "cliche", "Cliche"},
      {"TfrmFramePayments", "payments", "Payments"},
      {"TfrmFrameBarcodeMask", "barcode-mask", "Barcode mask"},
      {"TfrmFrameDisconts", "discounts", "Discounts"},
      {"TfrmFrameSetDateTime", "datetime", "Set date and time"},
      {"TfrmFrameLogo", "logo", "Logo"},
  };
  TestFrameHost host;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TFrameClass* frameClass = FindFrameClass(c.name);
    ASSERT_NE(frameClass, nullptr);
    EXPECT_EQ(frameClass->CliPage, c.cliPage);
    EXPECT_EQ(frameClass->PageCaption(), c.caption);
    const auto page = frameClass->Create(host);
    for (const auto& action : page->Actions()) {
      EXPECT_FALSE(action.Caption.empty()) << action.Id;
      EXPECT_NE(action.Placement, 0u) << action.Id;
    }
  }
}

}  // namespace
}  // namespace till::test
