// Loading response files: the first-line rule of each page, the lines it skips, the defaults
// for texts that are not numbers, and whether the table is emptied first.
#include <functional>
#include <memory>

#include "page_fixture.h"
#include "tool/tables/barcode_mask_frame.h"
#include "tool/tables/cliche_frame.h"
#include "tool/tables/departments_frame.h"
#include "tool/tables/discounts_frame.h"
#include "tool/tables/operators_frame.h"
#include "tool/tables/payments_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

using PageMaker = std::function<std::unique_ptr<TfrmBaseFrame>(IFrameHost&)>;

// Gives one maker per page type, so each case gets a new page on the shared host.
template <class Page>
PageMaker Make() {
  return [](IFrameHost& host) { return std::make_unique<Page>(host); };
}

// The held row is added with AddRow before the load. The expected rows use the RowsOf format, so a
// cliche row ends with its free count.
struct LoadCase {
  const char* name;
  PageMaker make;
  RowTexts held;  // a row the table holds before the load; none when empty
  std::string file;
  std::string error;              // how the load's error starts; empty when it loads
  std::vector<std::string> rows;  // the table afterwards
  std::string filter;             // the open dialog's filter
};

class PageLoaders : public PageTest {};

// The expected rows show whether a page empties its table first (operators and cliche, even when
// the load then fails) or appends to it (departments, payments, discounts). Texts that are not
// numbers take defaults: 1 for most fields and 2 for a department's VAT. When one of those
// defaults repeats a held number, the load fails with a key violation and the rows before it stay.
TEST_F(PageLoaders, ResponseFilesOfEveryPage) {
  const std::string kNotThisTable = "This file is not for this table!";
  const LoadCase cases[] = {
      {"operators: E lines and password 0 skipped, bad numbers read as 1",
       Make<TfrmFrameOperators>(),
       {{"Number", "9"}, {"Name", "OLD"}, {"Password", "9"}},
       "2;2;ANN;11;\r\nE;\r\n2;3;BOB;0;\r\n2;x;CAT;y;\r\n2;5;DAN;55;\r\n",
       "",
       {"1|CAT|1", "2|ANN|11", "5|DAN|55"},
       "Responce file (*.RO)|*.RO"},
      {"operators: the table number decides, and the table was emptied first",
       Make<TfrmFrameOperators>(),
       {{"Number", "9"}, {"Name", "OLD"}, {"Password", "9"}},
       "6;1;ANN;11;\r\n",
       kNotThisTable,
       {},
       "Responce file (*.RO)|*.RO"},
      {"operators: a file in the read-file shape loads by its digits",
       Make<TfrmFrameOperators>(),
       {},
       "R2;3;EVA;33;\r\n",
       "",
       {"3|EVA|33"},
       "Responce file (*.RO)|*.RO"},
      {"departments: appended, no table check, defaults 1 and 2",
       Make<TfrmFrameDepartments>(),
       {{"Row", "10"}, {"DepName", "OLD"}, {"VAT", "1"}},
       "16;3;MILK;2;\r\n2;x;BREAD;z;\r\n",
       "",
       {"1|BREAD|2", "3|MILK|2", "10|OLD|1"},
       "Responce file (*.RDP)|*.RDP"},
      {"departments: a repeated row fails on the index, rows before stay",
       Make<TfrmFrameDepartments>(),
       {{"Row", "3"}, {"DepName", "OLD"}, {"VAT", "1"}},
       "16;2;A;1;\r\n16;3;B;1;\r\n16;4;C;1;\r\n",
       "Key violation",
       {"2|A|1", "3|OLD|1"},
       "Responce file (*.RDP)|*.RDP"},
      {"cliche: emptied, every line a row",
       Make<TfrmFrameCliche>(),
       {{"Line", "9"}, {"Text", "OLD"}},
       "6;2;SHOP;\r\n6;3;;\r\n6;x;END;\r\n",
       "",
       {"1|END||29", "2|SHOP||28", "3|||32"},
       "Responce file (*.RC)|*.RC"},
      {"cliche: first character must be 6",
       Make<TfrmFrameCliche>(),
       {{"Line", "9"}, {"Text", "OLD"}},
       "7;1;SHOP;\r\n",
       kNotThisTable,
       {},
       "Responce file (*.RC)|*.RC"},
      {"cliche: a first character that is no digit is a conversion error",
       Make<TfrmFrameCliche>(),
       {},
       "R6;1;SHOP;\r\n",
       "'R' is not a valid integer value",
       {},
       "Responce file (*.RC)|*.RC"},
      {"payments: base filter, appended, table 8 only",
       Make<TfrmFramePayments>(),
       {{"Line", "7"}, {"Text", "OLD"}},
       "8;1;CASH;\r\n8;y;CARD;\r\n",
       "Key violation",
       {"1|CASH", "7|OLD"},
       "Response file|*.rsp"},
      {"payments: another table is refused",
       Make<TfrmFramePayments>(),
       {{"Line", "7"}, {"Text", "OLD"}},
       "37;1;20;\r\n",
       kNotThisTable,
       {"7|OLD"},
       "Response file|*.rsp"},
      {"barcode masks: value default 1",
       Make<TfrmFrameBarcodeMask>(),
       {},
       "37;1;20;\r\n37;2;x;\r\n",
       "",
       {"1|20|", "2|1|"},
       "Response file|*.rsp"},
      {"discounts: appended, defaults 1, 1 and 0",
       Make<TfrmFrameDisconts>(),
       {{"Row", "9"}, {"Allowed", "0"}, {"Value", "1"}},
       "4;1;1;5.00;\r\n4;x;y;z;\r\n",
       "Key violation",
       {"1|1|50000", "9|0|10000"},
       "Responce file (*.RD)|*.RD"},
      {"discounts: checks apply, rows before stay",
       Make<TfrmFrameDisconts>(),
       {},
       "4;1;1;5.00;\r\n4;2;1;100.00;\r\n4;3;0;1;\r\n",
       "Valid discount value is: 0 - 99.99",
       {"1|1|50000"},
       "Responce file (*.RD)|*.RD"},
      {"discounts: first character must be 4",
       Make<TfrmFrameDisconts>(),
       {},
       "6;1;1;5.00;\r\n",
       kNotThisTable,
       {},
       "Responce file (*.RD)|*.RD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = c.make(host);
    if (!c.held.empty()) AddRow(page->MemTable, c.held);
    host.answers = {true};  // the operators page asks before it drops what it holds
    // Load queues the response file for the open dialog and runs load-response. Any exception ends
    // the load and is captured here as text.
    const std::string error = ErrorOf([&] { Load(*page, c.file); });
    // The cliche cases show that its check reads only the first character: 7 is refused, and R
    // fails as a number. Operators instead reads the digits after R, and departments does no table
    // check at all.
    if (c.error.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    // Rows come back in number order, not file order. The operators file gives 2, x and 5, and
    // since x is read as 1 the table lists 1, 2, 5.
    EXPECT_EQ(RowsOf(page->MemTable), c.rows);
    // Whether the load succeeded or failed, the table must end in browse state and not be left
    // editing a half-loaded row.
    EXPECT_EQ(page->MemTable.State(), TableState::Browse);
    EXPECT_EQ(host.openRequests.back().Filter, c.filter);
  }
}

// Refusing the warning keeps the held row and loads nothing, and the question shows up as one
// warning box.
TEST_F(PageLoaders, OperatorsLoadAsksBeforeDroppingTheTable) {
  TfrmFrameOperators page(host);
  AddRow(page.MemTable, {{"Number", "1"}, {"Name", "ANN"}, {"Password", "11"}});
  host.answers = {false};
  Load(page, "2;2;BOB;22;\r\n");
  EXPECT_EQ(RowsOf(page.MemTable), std::vector<std::string>{"1|ANN|11"});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Reading operators from ECR will destroy all existing operators!\r\nAre you sure ?");
  EXPECT_EQ(host.kinds[0], mkWarning);

  // An empty table asks nothing; a non-UTF-8 name comes in through the code page.
  TfrmFrameOperators empty(host);
  Load(empty, "2;2;\xC8\xE2\xE0\xED;22;\r\n");
  EXPECT_EQ(RowsOf(empty.MemTable), std::vector<std::string>{"2|Иван|22"});
  // The message count staying at 1 is what proves no question was asked this time.
  EXPECT_EQ(host.messages.size(), 1u);
}

}  // namespace
}  // namespace till::test
