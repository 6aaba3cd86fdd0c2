// Loading files the program did not write, and files with rows the table refuses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/tool/shell/mem_table_fixture.h"
#include "tool/shell/csv_table_format.h"

namespace till {
namespace {

using test::Keys;
using test::MakeItemTable;

TEST(CsvLoad, ForeignColumnsAreMatchedIgnoredOrLeftNull) {
  auto table = MakeItemTable();
  table->AfterInsert = [](MemTable& t) { t.SetInteger("Grp", 9); };
  // Other case, another column order, an unknown column, no "Grp", LF line ends, unquoted values,
  // a header with blanks and a last field without its ';', a blank line.
  const std::string file =
      "\xEF\xBB\xBF"
      "NAME;Extra; prc ;PLU\n"
      "\"Cola\";\"ignored\";1.20;12;\n"
      "\n"
      "Water;x;0.5;3\n";
  CsvTableFormat().LoadFromText(*table, file);
  ASSERT_EQ(Keys(*table), (std::vector<int64_t>{3, 12}));
  table->First();
  EXPECT_EQ(table->AsString("Name"), "Water");
  EXPECT_EQ(table->AsInteger("Prc"), 5000);
  EXPECT_TRUE(table->IsNull("Grp"));  // a field without a column stays empty
  table->Next();
  EXPECT_EQ(table->AsString("Name"), "Cola");
  EXPECT_EQ(table->AsInteger("Prc"), 12000);
}

TEST(CsvLoad, FirstRefusedRowStopsTheLoadNamingItsLine) {
  const std::string header = "\"Plu\";\"Name\";\"Prc\";\"Grp\";\r\n";
  const std::string good = "\"1\";\"A\";;;\r\n\"2\";\"B\";;;\r\n";
  struct Case {
    std::string badRow;
    std::string reason;
  };
  const Case cases[] = {
      {"\"1\";\"Again\";;;\r\n", "Key violation: index mtItemsByPlu already has a row with Plu = 1"},
      {"\"3\";\"C;D\";;;\r\n", "\";\" is not a valid symbol in item name!"},
      {";\"No key\";;;\r\n", "Field 'Plu' must have a value"},
      {"\"4\";\"E\";;\"abc\";\r\n", "'abc' is not a valid integer value"},
      {"\"5\";\"F\";\"1,5\";;\r\n", "'1,5' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    auto table = MakeItemTable();
    table->BeforePost = [](MemTable& t) {
      if (t.AsString("Name").find(';') != std::string::npos)
        throw std::runtime_error("\";\" is not a valid symbol in item name!");
    };
    try {
      CsvTableFormat().LoadFromText(*table, header + good + c.badRow + "\"7\";\"After\";;;\r\n");
      ADD_FAILURE() << "loaded past " << c.badRow;
    } catch (const ECsvLoadError& e) {
      EXPECT_EQ(e.Line(), 4);
      EXPECT_EQ(e.Reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), "Line 4: " + c.reason);
    }
    EXPECT_EQ(Keys(*table), (std::vector<int64_t>{1, 2})) << c.badRow;
    EXPECT_EQ(table->State(), TableState::Browse);
  }
}

TEST(CsvLoad, LineNumbersCountLinesInsideQuotedValues) {
  auto table = MakeItemTable();
  const std::string file = "Plu;Name;\r\n\"1\";\"two\r\nlines\";\r\n\"1\";\"dup\";\r\n";
  try {
    CsvTableFormat().LoadFromText(*table, file);
    FAIL() << "duplicate loaded";
  } catch (const ECsvLoadError& e) {
    EXPECT_EQ(e.Line(), 4);
  }
  EXPECT_EQ(table->AsString("Name"), "two\r\nlines");
}

TEST(CsvLoad, OlderCodePageFileIsRead) {
  auto table = MakeItemTable();
  // "Пица" and "Хляб" in Windows-1251: not valid UTF-8.
  CsvTableFormat("CP1251").LoadFromText(*table, "\"Plu\";\"Name\";\r\n\"1\";\"\xCF\xE8\xF6\xE0\";\r\n\"2\";\"\xD5\xEB\xFF\xE1\";\r\n");
  table->First();
  EXPECT_EQ(table->AsString("Name"), "Пица");
  table->Next();
  EXPECT_EQ(table->AsString("Name"), "Хляб");
}

TEST(CsvLoad, EmptyFileLoadsNothingAndUnterminatedQuoteIsRefused) {
  auto table = MakeItemTable();
  CsvTableFormat().LoadFromText(*table, "");
  EXPECT_TRUE(table->IsEmpty());
  try {
    CsvTableFormat().LoadFromText(*table, "Plu;Name;\r\n\"1\";\"open\r\n");
    FAIL() << "unterminated quote loaded";
  } catch (const ECsvLoadError& e) {
    EXPECT_EQ(e.Line(), 2);
    EXPECT_EQ(e.Reason(), "Unterminated quoted value");
  }
  EXPECT_TRUE(table->IsEmpty());
}

}  // namespace
}  // namespace till
