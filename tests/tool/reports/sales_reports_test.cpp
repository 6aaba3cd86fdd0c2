// Sales report pages: request files, response loaders and the answers of the report commands.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_frame_host.h"
#include "tool/reports/departments_report_frame.h"
#include "tool/reports/groups_report_frame.h"
#include "tool/reports/item_report_line.h"
#include "tool/reports/items_report_frame.h"
#include "tool/reports/stands_report_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

// Each row is one string with "|" after every field.
std::vector<std::string> Rows(MemTable& t) {
  std::vector<std::string> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::string row;
    for (const auto& f : t.Fields()) row += t.AsString(f.Name) + "|";
    rows.push_back(row);
  }
  return rows;
}

// For each page the test checks the request file, the make-read-file caption, the number column's
// title, the "0.00" format of the last column and that editing is off. Both item pages write the
// same ".RRI" file with a "T0;0;" line instead of an "R" read line.
TEST(SalesReports, RequestFilesAndTexts) {
  TempDir dir;
  TestFrameHost host;
  TfrmFrameGrpRep groups(host);
  TfrmFrameStnRep stands(host);
  TfrmFrameDepartmestsRepotr departments(host);
  TfrmFramePLUTableReport lines(host);
  TfrmFramePLUDatabaseReport database(host);
  struct Case {
    TfrmBaseFrame* page;
    const char* file;
    const char* content;
    const char* fileAction;
    const char* numberTitle;
  } cases[] = {
      {&groups, "g.txt", ".RRG\r\nR10;0;\r\n", "Read groups report", "Group"},
      {&stands, "s.txt", ".RRS\r\nR3;0;\r\n", "Create a file for reading the stands report", "Stand"},
      {&departments, "d.txt", ".RDR\r\nR10;0;\r\n", "Create a file for reading the departments report",
       "Number"},
      {&lines, "l.txt", ".RRI\r\nT0;0;\r\n", "Create a file for reading items report from ECR", "PLU code"},
      {&database, "b.txt", ".RRI\r\nT0;0;\r\n", "Get items report from ECR", "PLU code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    c.page->Configure(32, 0, 0);
    host.saveNames = {(dir / c.file).string()};
    c.page->FindAction("make-read-file")->Execute();
    EXPECT_EQ(ReadFile(dir / c.file), c.content);
    EXPECT_EQ(c.page->FindAction("make-read-file")->Caption, c.fileAction);
    EXPECT_EQ(c.page->Columns[0].Title, c.numberTitle);
    EXPECT_EQ(c.page->Columns.back().DisplayFormat, "0.00");
    EXPECT_FALSE(c.page->Permissions.AllowEdit);
  }
  // The item-lines page shows its quantity column with three decimals.
  EXPECT_EQ(lines.Columns[1].DisplayFormat, "0.000");
  EXPECT_EQ(TfrmFrameDepartmestsRepotr::PageCaption(), "Departments report");
  EXPECT_EQ(TfrmFramePLUDatabaseReport::PageCaption(), "Items Report");
}

TEST(SalesReports, GroupsFileLoadsOnTheDepartmentsPageToo) {
  // Table 10 is both the groups and the departments table here, so one file suits both pages.
  const std::vector<std::string> file = {"10;1;12.50;", "10;2;x;", "10;x;3.00;"};
  TestFrameHost host;
  TfrmFrameGrpRep groups(host);
  TfrmFrameDepartmestsRepotr departments(host);
  TfrmFrameStnRep stands(host);
  for (TfrmFrameNumberReport* page :
       {static_cast<TfrmFrameNumberReport*>(&groups), static_cast<TfrmFrameNumberReport*>(&departments)}) {
    page->LoadResponseLines(file);
    // A row number that is not a number reads as 0 and a value that is not a number reads as 0.
    // Rows then sort by number: "10;x;3.00;" becomes row 0 and comes first.
    EXPECT_EQ(Rows(page->MemTable), (std::vector<std::string>{"0|3|", "1|12.5|", "2|0|"}));
    // Not emptied first: the same file again collides with the numbers held.
    EXPECT_THROW(page->LoadResponseLines(file), std::exception);
  }
  // The stands page refuses the file because its table number is not 10.
  try {
    stands.LoadResponseLines(file);
    ADD_FAILURE() << "a groups file loaded on the stands page";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "This file is not for this table!");
  }
}

// Files that are empty or hold only blank lines give an empty table and no message.
TEST(SalesReports, EmptyReportFileLoadsAsAnEmptyTable) {
  TempDir dir;
  TestFrameHost host;
  TfrmFrameGrpRep groups(host);
  TfrmFramePLUTableReport lines(host);
  TfrmFramePLUDatabaseReport items(host);
  for (const char* content : {"", "\r\n", " \r\n\r\n"}) {
    WriteFile(dir / "EMPTY.RRI", content);
    for (TfrmBaseFrame* page : {static_cast<TfrmBaseFrame*>(&groups), static_cast<TfrmBaseFrame*>(&lines),
                                static_cast<TfrmBaseFrame*>(&items)}) {
      host.openNames = {(dir / "EMPTY.RRI").string()};
      page->FindAction("load-response")->Execute();
      EXPECT_TRUE(page->MemTable.IsEmpty());
    }
  }
  EXPECT_TRUE(host.messages.empty());
  // A file with lines is still checked for its table.
  EXPECT_THROW(groups.LoadResponseLines({"3;1;2.00;"}), std::runtime_error);
}

// A line is kept only when its line number, PLU, quantity and total are all nonzero. Of the six
// lines, only 111 and 666 pass. Trailing zeros are dropped when shown, so "2.000" shows as 2.
TEST(SalesReports, ItemLinesLoaderKeepsOnlyItemsSold) {
  TestFrameHost host;
  TfrmFramePLUTableReport page(host);
  page.LoadResponseLines({
      "0;1;111;MILK;1.00;2.000;1;1;2;0;0;0;2.00;",
      "0;2;222;BREAD;0.50;0.000;1;1;2;0;0;0;1.00;",   // quantity 0
      "0;3;0;EMPTY;0.50;1.000;1;1;2;0;0;0;1.00;",     // no PLU
      "0;0;444;NOLINE;0.50;1.000;1;1;2;0;0;0;1.00;",  // no line
      "0;5;555;FREE;0.00;1.500;1;1;2;0;0;0;0.00;",    // no total
      "0;6;666;EGGS;0.25;12.000;1;1;2;0;0;0;3.00;",
  });
  EXPECT_EQ(Rows(page.MemTable), (std::vector<std::string>{"111|2|2|", "666|12|3|"}));
}

// Every line is appended, even one with zero quantity or an unreadable PLU, which reads as -1.
// Rows come back ordered by PLU: -1, 7, then the 16-digit one.
TEST(SalesReports, ItemDatabaseLoaderAppendsEveryLine) {
  TestFrameHost host;
  TfrmFramePLUDatabaseReport page(host);
  page.LoadResponseLines({
      "0;1234567890123456;BREAD;2;;1.00;1;1;1;0;1.500;1.50;",
      "0;7;FREE;2;;0.00;1;1;1;0;0.000;0.00;",
      "0;x;BAD;2;;0.00;1;1;1;0;0.000;0.00;",
  });
  EXPECT_EQ(Rows(page.MemTable),
            (std::vector<std::string>{"-1|0|0|", "7|0|0|", "1234567890123456|1.5|1.5|"}));
  // A line for table 2 is refused, since this page loads table-0 lines.
  EXPECT_THROW(page.LoadResponseLines({"2;1;x;"}), std::runtime_error);
}

// Quantity and total are in ten-thousandths: "2.500" and "2.50" both give 25000. Fields that are
// not numbers give 0 in the line parse.
TEST(SalesReports, ReportAnswerFields) {
  const TItemReportLine line = ParseItemLineReport("0;17;4711;NAME;1.00;2.500;1;1;2;0;0;0;2.50;");
  EXPECT_EQ(line.Line, 17);
  EXPECT_EQ(line.Plu, 4711);
  EXPECT_EQ(line.Qty, 25000);
  EXPECT_EQ(line.Total, 25000);
  const TItemReportLine bad = ParseItemLineReport("0;a;b;NAME;1.00;x;1;1;2;0;0;0;y;");
  EXPECT_EQ(bad.Line, 0);
  EXPECT_EQ(bad.Plu, 0);
  EXPECT_EQ(bad.Qty, 0);
  EXPECT_EQ(bad.Total, 0);
  const TItemReportLine item = ParseItemReport("0;9999999999999999;N;2;;1.00;1;1;1;0;3.000;3.00;");
  EXPECT_EQ(item.Plu, 9999999999999999);
  EXPECT_EQ(item.Qty, 30000);
  EXPECT_EQ(item.Total, 30000);
  // An empty PLU gives -1 in ParseItemReport, whereas ParseItemLineReport gives 0 for a bad PLU.
  EXPECT_EQ(ParseItemReport("0;;").Plu, -1);
}

// Answering No shows the single question and leaves the loaded row in place.
TEST(SalesReports, ReadingOverAReportAsksFirst) {
  TestFrameHost host;
  TfrmFramePLUTableReport page(host);
  page.LoadResponseLines({"0;1;111;MILK;1.00;2.000;1;1;2;0;0;0;2.00;"});
  host.answers = {false};
  page.FindAction("read")->Execute();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0],
            "Reading items report from ECR will destroy existing items report!\r\nAre you sure ?");
  EXPECT_EQ(page.MemTable.RecordCount(), 1u);
}

}  // namespace
}  // namespace till::test
