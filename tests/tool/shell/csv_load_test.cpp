// Loading files the program did not write, and files with rows the table refuses.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/tool/shell/mem_table_fixture.h"
#include "tool/shell/csv_table_format.h"

namespace till::prog {
namespace {

using test::Keys;
using test::MakeItemTable;

// The AfterInsert hook fills Grp with 9, yet the check below expects Grp to be null: a loaded row
// leaves a field that has no file column empty, whatever the hook set.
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
  // Header names match columns ignoring case and surrounding blanks, so " prc " feeds Prc. Extra
  // has no column and is skipped, and a row may end without its last ';'.
  CsvTableFormat().LoadFromText(*table, file);
  // Rows come out in key order, so Water (Plu 3) comes before Cola (12) whatever the file order.
  // Currency is held in units of 1/10000, so 0.5 gives 5000 and 1.20 gives 12000.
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
    // A BeforePost check that refuses ';' in Name; its message becomes the load error's reason
    // unchanged.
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
    // The refused row's insert is dropped: the table is back in Browse with no pending row.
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
  // After the refusal the table stands on the surviving row, whose Name keeps its CR LF inside.
  EXPECT_EQ(table->AsString("Name"), "two\r\nlines");
}

// The constructor's code page names the file's encoding; the texts that are read are then compared
// as UTF-8.
TEST(CsvLoad, OlderCodePageFileIsRead) {
  auto table = MakeItemTable();
  // "Пица" and "Хляб" in Windows-1251: not valid UTF-8.
  CsvTableFormat("CP1251").LoadFromText(
      *table, "\"Plu\";\"Name\";\r\n\"1\";\"\xCF\xE8\xF6\xE0\";\r\n\"2\";\"\xD5\xEB\xFF\xE1\";\r\n");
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

// PageFileProblem checks only the header against the table's columns, in any case and with ';',
// ',' or tab between names, and returns an empty string for a usable file. A file of only blank
// lines or a byte order mark counts as empty, and a header without the key column Plu is refused
// even when other names match.
TEST(CsvLoad, PageFileProblemNamesEmptyFilesAndHeadersOfOtherTables) {
  struct Case {
    std::string file;
    std::string problem;  // empty: a page file
  };
  const Case cases[] = {
      {"", "the file is empty"},
      {"\r\n\r\n", "the file is empty"},
      {"\xEF\xBB\xBF", "the file is empty"},
      {"Row;DepName;VAT;\r\n1;Bread;2;\r\n", "its first line names none of the page's columns"},
      {"\"1\";\"Cola\";\"1.20\";\r\n", "its first line names none of the page's columns"},  // no header
      {"a,b,c\r\n1,2,3\r\n", "its first line names none of the page's columns"},
      {"x\ty\r\n", "its first line names none of the page's columns"},
      {"Plu;Name;\r\n", ""},
      {"\"plu\",\"name\"\r\n", ""},
      {"Other\tNAME\tplu\r\n", ""},
      {"Other\tNAME\r\n", "its first line does not name the page's key column \"Plu\""},
      {"nr,name,pass\r\n", "its first line does not name the page's key column \"Plu\""},
  };
  const auto table = MakeItemTable();
  for (const Case& c : cases)
    EXPECT_EQ(CsvTableFormat().PageFileProblem(*table, c.file), c.problem) << c.file;
  // HeaderText gives the table's columns in order, each followed by ';', as saved files begin.
  EXPECT_EQ(CsvTableFormat::HeaderText(*table), "Plu;Name;Prc;Grp;");
}

// The delimiter is taken from the header line; a comma inside a quoted value, or inside an
// unquoted tab-separated value, stays in the text.
TEST(CsvLoad, SpreadsheetExportsWithCommaOrTabLoadByTheirHeader) {
  for (const std::string& file : {std::string("Plu,Name,Prc\r\n7,\"Cola, big\",1.20\r\n3,Water,0.5\r\n"),
                                  std::string("Plu\tName\tPrc\n7\tCola, big\t1.20\n3\tWater\t0.5\n")}) {
    auto table = MakeItemTable();
    const CsvLoadReport report = CsvTableFormat().LoadFromText(*table, file);
    EXPECT_EQ(report.Delimiter, file.find('\t') != std::string::npos ? '\t' : ',');
    ASSERT_EQ(Keys(*table), (std::vector<int64_t>{3, 7})) << file;
    table->Last();
    EXPECT_EQ(table->AsString("Name"), "Cola, big");
    EXPECT_EQ(table->AsInteger("Prc"), 12000);
    // MissingColumns names the table columns that the header lacks, in table order.
    EXPECT_EQ(report.MissingColumns, (std::vector<std::string>{"Grp"}));
  }
}

// RowLines pairs each row's bookmark with the file line on which the row began. CutTexts records
// values longer than their field, with lengths counted in characters.
TEST(CsvLoad, ReportKnowsEachRowsLineAndTheTextsThatWereCut) {
  auto table = MakeItemTable();
  const std::string longName(25, 'x');
  const std::string cyrillic = "Шоколадов десерт с лешници";  // 26 characters, 49 bytes
  std::string kept;  // 22 characters in 44 bytes: the field keeps it whole
  for (int i = 0; i < 22; ++i) kept += "ш";
  const std::string file = "Plu;Name;\r\n9;\"" + longName + "\";\r\n\r\n2;\"two\r\nlines\";\r\n4;\"" +
                           cyrillic + "\";\r\n5;\"" + kept + "\";\r\n";
  const CsvLoadReport report = CsvTableFormat().LoadFromText(*table, file);
  ASSERT_EQ(report.RowLines.size(), 4u);
  std::vector<std::pair<int64_t, int>> lines;
  for (const auto& [row, line] : report.RowLines) lines.emplace_back(table->ValueAt(row, 0).AsNumber(), line);
  EXPECT_EQ(lines, (std::vector<std::pair<int64_t, int>>{{9, 2}, {2, 4}, {4, 6}, {5, 7}}));
  ASSERT_EQ(report.CutTexts.size(), 2u);
  EXPECT_EQ(report.CutTexts[0].Line, 2);
  EXPECT_EQ(report.CutTexts[0].Column, "Name");
  // Name keeps 22 characters: the 25 x's are cut to 22, while the 22 two-byte letters of kept fit
  // whole although they take 44 bytes.
  EXPECT_EQ(report.CutTexts[0].Length, 25u);
  EXPECT_EQ(report.CutTexts[0].Kept, 22);
  EXPECT_EQ(report.CutTexts[1].Line, 6);
  EXPECT_EQ(report.CutTexts[1].Length, 26u) << "characters, not bytes";
  EXPECT_EQ(report.MissingColumns, (std::vector<std::string>{"Prc", "Grp"}));
}

// Price is defined with 2 decimals and Qty with none. A Currency field with a set count is written
// with exactly that many decimals, so 1.5, 2 and 1.500 save as 1.50, 2.00 and 1.50, while Qty
// keeps 0.125.
TEST(CsvLoad, PricesHaveTwoDecimalsInFilesAndMoreAreRefusedNotRounded) {
  const auto priced = [] {
    return std::make_unique<MemTable>(std::vector<MemFieldDef>{{"Plu", FieldType::LargeInt, 0, true},
                                                               {"Price", FieldType::Currency, 0, false, 2},
                                                               {"Qty", FieldType::Currency}});
  };
  auto table = priced();
  CsvTableFormat().LoadFromText(*table,
                                "Plu;Price;Qty;\r\n1;1.5;0.125;\r\n2;2;;\r\n3;0.10;;\r\n4;1.500;;\r\n");
  EXPECT_EQ(
      CsvTableFormat().SaveToText(*table),
      "\"Plu\";\"Price\";\"Qty\";\r\n\"1\";\"1.50\";\"0.125\";\r\n\"2\";\"2.00\";;\r\n\"3\";\"0.10\";;\r\n"
      "\"4\";\"1.50\";;\r\n");
  for (const std::string price : {"1.505", "0.001", "-3.125"}) {
    auto t = priced();
    try {
      CsvTableFormat().LoadFromText(*t, "Plu;Price;\r\n1;1;\r\n2;" + price + ";\r\n");
      ADD_FAILURE() << price << " loaded";
    } catch (const ECsvLoadError& e) {
      EXPECT_EQ(e.Line(), 3);
      EXPECT_EQ(e.Column(), "Price");
      EXPECT_EQ(e.Reason(), "'" + price + "' has more than 2 decimals");
    }
    EXPECT_EQ(t->RecordCount(), 1u);
  }
}

}  // namespace
}  // namespace till::prog
