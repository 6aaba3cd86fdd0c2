// Register pages: columns made from the first row, rows appended by their values, and the
// response-file rules of the two pages.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_frame_host.h"
#include "tool/reports/ecr_registers_frame.h"
#include "tool/reports/operator_registers_frame.h"
#include "tool/reports/register_fields.h"

namespace till::test {
using namespace till::prog;
namespace {

// Gives the field names in the table's field order.
std::vector<std::string> FieldNames(const MemTable& t) {
  std::vector<std::string> names;
  for (const auto& f : t.Fields()) names.push_back(f.Name);
  return names;
}

// Walks from First to Eof and reads every field as a string. The order returned is the table's own
// record order.
std::vector<std::vector<std::string>> Rows(MemTable& t) {
  std::vector<std::vector<std::string>> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::vector<std::string> row;
    for (const auto& f : t.Fields()) row.push_back(t.AsString(f.Name));
    rows.push_back(row);
  }
  return rows;
}

// A value count of 3 gives Row plus Field_1 to Field_3. The title argument sets only column 0's
// caption; the field itself stays "Row". The row column is 30 wide and the value columns 80.
TEST(RegisterFields, BuiltFromTheCountOfValues) {
  MemTable t;
  const auto columns = BuildRegisterFields(t, 3, "ROW");
  EXPECT_EQ(FieldNames(t), (std::vector<std::string>{"Row", "Field_1", "Field_2", "Field_3"}));
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].Title, "ROW");
  EXPECT_EQ(columns[0].Width, 30);
  EXPECT_EQ(columns[3].Title, "Field_3");
  EXPECT_EQ(columns[3].Width, 80);

  // Values are split at ';', so "5;0.00;A;" fills the three value fields.
  AddRegisterRow(t, 2, "5;0.00;A;");
  AddRegisterRow(t, 1, "7;;");       // fewer values leave the last columns empty
  AddRegisterRow(t, 3, "1;2;tail");  // a rest without ';' is no value
  // Rows were added as 2, 1, 3 but come back as 1, 2, 3, so records are ordered by row number.
  EXPECT_EQ(Rows(t), (std::vector<std::vector<std::string>>{
                         {"1", "7", "", ""}, {"2", "5", "0.00", "A"}, {"3", "1", "2", ""}}));
  EXPECT_THROW(AddRegisterRow(t, 4, "1;2;3;4;"), std::exception);
  EXPECT_THROW(AddRegisterRow(t, 1, "9;"), std::exception);  // the row number is the key

  // A count of 0 is refused with a runtime_error carrying this exact text.
  try {
    BuildRegisterFields(t, 0, "Row");
    ADD_FAILURE() << "no value column accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "FldCount must be > 1 !");
  }
  EXPECT_EQ(FieldNames(t).size(), 4u);  // the refused build changed nothing
}

// Each make-read-file writes two CRLF lines: the page's dot code, then "R<table>;0;". The ECR page
// uses table 12 and the operator page table 11. The host hands out saveNames in the order the
// actions ask for them.
TEST(RegisterPages, ReadRequestFilesAndTexts) {
  TempDir dir;
  TestFrameHost host;
  TfrmFrameEcrRegs ecr(host);
  TfrmFrameOperRegs oper(host);
  ecr.Configure(32, 0, 0);
  oper.Configure(32, 0, 0);
  EXPECT_EQ(TfrmFrameEcrRegs::PageCaption(), "ECR registers");
  EXPECT_EQ(TfrmFrameOperRegs::PageCaption(), "Operator registers");
  EXPECT_EQ(ecr.FindAction("read")->Caption, "Read ECR registers");
  EXPECT_EQ(oper.FindAction("make-read-file")->ShownHint(),
            "Create a file for reading the operator registers from ECR");
  EXPECT_EQ(ecr.FindAction("read")->Category, "Read only tables");
  EXPECT_FALSE(ecr.Permissions.AllowEdit);
  host.saveNames = {(dir / "e.txt").string(), (dir / "o.txt").string()};
  ecr.FindAction("make-read-file")->Execute();
  oper.FindAction("make-read-file")->Execute();
  EXPECT_EQ(ReadFile(dir / "e.txt"), ".RRR\r\nR12;0;\r\n");
  EXPECT_EQ(ReadFile(dir / "o.txt"), ".RRO\r\nR11;0;\r\n");
}

// The columns come from the first line's value count. "R11;1;x;y;" has two values, so there are
// two Field columns, and the second line's single value leaves Field_2 empty.
TEST(RegisterPages, OperatorRegistersFileLoadsOnlyOnItsPage) {
  TestFrameHost host;
  TfrmFrameOperRegs oper(host);
  oper.LoadResponseLines({"R11;1;x;y;", "R11;2;z;"});
  EXPECT_EQ(FieldNames(oper.MemTable), (std::vector<std::string>{"Row", "Field_1", "Field_2"}));
  EXPECT_EQ(oper.Columns[0].Title, "Row");
  EXPECT_EQ(Rows(oper.MemTable), (std::vector<std::vector<std::string>>{{"1", "x", "y"}, {"2", "z", ""}}));

  TfrmFrameEcrRegs ecr(host);
  try {
    ecr.LoadResponseLines({"R11;1;x;y;"});
    ADD_FAILURE() << "another table's file loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "This file is not for this table!");
  }
  // "11;1;" has no value after the row number, so the build with no value columns is refused.
  EXPECT_THROW(oper.LoadResponseLines({"11;1;"}), std::runtime_error);  // no value column
}

TEST(RegisterPages, AnELineEndsTheLoadOnlyOnTheEcrRegistersPage) {
  const std::vector<std::string> body = {"1;5;0.00;A;", "2;6;1.00;B;", " E;", "3;7;2.00;C;"};
  struct Case {
    int table;
    std::size_t rows;
  } cases[] = {{12, 2}, {11, 4}};  // on the operator page the E line is a row (number 0)
  for (const Case& c : cases) {
    TestFrameHost host;
    std::unique_ptr<TfrmFrameRegisters> page;
    if (c.table == 12)
      page = std::make_unique<TfrmFrameEcrRegs>(host);
    else
      page = std::make_unique<TfrmFrameOperRegs>(host);
    std::vector<std::string> lines;
    for (const auto& line : body)
      lines.push_back(line == " E;" ? line : std::to_string(c.table) + ";" + line);
    page->LoadResponseLines(lines);
    EXPECT_EQ(page->MemTable.RecordCount(), c.rows) << "table " << c.table;
  }
}

// The second load drops the three-value layout and builds Row plus five fields. Its second row,
// with one value, fills only Field_1.
TEST(RegisterPages, EachLoadRebuildsTheColumns) {
  TempDir dir;
  TestFrameHost host;
  TfrmFrameEcrRegs page(host);
  WriteFile(dir / "three.RRR", "12;1;a;b;c;\r\n");
  WriteFile(dir / "five.RRR", "12;1;a;b;c;d;e;\r\n12;2;f;\r\n");
  host.openNames = {(dir / "three.RRR").string(), (dir / "five.RRR").string()};
  page.FindAction("load-response")->Execute();
  EXPECT_EQ(page.MemTable.FieldCount(), 4);
  page.FindAction("load-response")->Execute();
  EXPECT_EQ(page.MemTable.FieldCount(), 6);
  EXPECT_EQ(page.Columns.size(), 6u);
  EXPECT_EQ(page.MemTable.RecordCount(), 2u);
  EXPECT_EQ(host.openRequests[0].Filter, "Responce file (*.RRR)|*.RRR");
}

}  // namespace
}  // namespace till::test
