// The page files' CSV layout, written and read back.
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/temp_dir.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/field_text.h"

namespace till::prog {
namespace {

// Builds an empty table with one field of each type, keyed on Plu; each call gives the same
// layout, so the saving and loading sides match.
std::unique_ptr<MemTable> MakeAllTypes() {
  auto table = std::make_unique<MemTable>(std::vector<MemFieldDef>{
      {"Plu", FieldType::LargeInt, 0, true},
      {"Name", FieldType::String, 30},
      {"Prc", FieldType::Currency},
      {"Active", FieldType::Boolean},
      {"Sold", FieldType::Date},
      {"At", FieldType::Time},
      {"Qty", FieldType::Integer},
  });
  table->SetPrimaryIndex("byPlu", {"Plu"});
  return table;
}

// Adds three rows. The first sets every field, with quotes and ';' in Name. The second sets only
// Plu and a false Active. The third holds the extreme 64-bit and 32-bit values, a CR LF in Name
// and the smallest non-zero price.
void FillAllTypes(MemTable& table) {
  table.Append();
  table.SetInteger("Plu", 1);
  table.SetString("Name", "Say \"hi\"; bye");
  table.SetInteger("Prc", 125000);
  table.SetBoolean("Active", true);
  table.SetInteger("Sold", EncodeDate(2024, 3, 5));
  table.SetInteger("At", EncodeTime(8, 7, 6));
  table.SetInteger("Qty", -3);
  table.Post();

  table.Append();
  table.SetInteger("Plu", 2);
  table.SetBoolean("Active", false);
  table.Post();

  table.Append();
  table.SetInteger("Plu", std::numeric_limits<int64_t>::max());
  table.SetString("Name", "two\r\nlines;\"\"");
  table.SetInteger("Prc", -5);
  table.SetInteger("Sold", EncodeDate(1999, 12, 31));
  table.SetInteger("At", EncodeTime(23, 59, 59));
  table.SetInteger("Qty", std::numeric_limits<int32_t>::min());
  table.Post();
}

// Every non-null value is quoted with its inner quotes doubled, a null leaves nothing between
// separators, and each line ends with ';' and CR LF. Prc 125000 is written as 12.5 and -5 as
// -0.0005, four decimals at most.
TEST(CsvRoundTrip, WritesTheLayoutByteForByte) {
  auto table = MakeAllTypes();
  FillAllTypes(*table);
  EXPECT_EQ(CsvTableFormat().SaveToText(*table),
            "\"Plu\";\"Name\";\"Prc\";\"Active\";\"Sold\";\"At\";\"Qty\";\r\n"
            "\"1\";\"Say \"\"hi\"\"; bye\";\"12.5\";\"True\";\"05/03/2024\";\"08:07:06\";\"-3\";\r\n"
            "\"2\";;;\"False\";;;;\r\n"
            "\"9223372036854775807\";\"two\r\nlines;\"\"\"\"\";\"-0.0005\";;\"31/12/1999\";\"23:59:59\";"
            "\"-2147483648\";\r\n");
}

// Rows are compared in bookmark order, field by field, and saving the loaded table must give the
// file's exact bytes.
TEST(CsvRoundTrip, FileLoadsBackToTheSameRows) {
  test::TempDir dir;
  const std::string path = (dir / "items.csv").string();
  auto saved = MakeAllTypes();
  FillAllTypes(*saved);
  CsvTableFormat format;
  format.SaveToFile(*saved, path);

  auto loaded = MakeAllTypes();
  format.LoadFromFile(*loaded, path);
  ASSERT_EQ(loaded->RecordCount(), saved->RecordCount());
  const auto a = saved->Bookmarks();
  const auto b = loaded->Bookmarks();
  for (std::size_t r = 0; r < a.size(); ++r)
    for (int f = 0; f < saved->FieldCount(); ++f)
      EXPECT_EQ(saved->ValueAt(a[r], f), loaded->ValueAt(b[r], f)) << "row " << r << " field " << f;
  EXPECT_EQ(format.SaveToText(*loaded), test::ReadFile(path));
}

// The open error carries the quoted path and the system's text for the failure, here a missing
// file. Saving into directories that do not exist throws too.
TEST(CsvRoundTrip, FileErrorsCarryTheSystemText) {
  test::TempDir dir;
  auto table = MakeAllTypes();
  const std::string missing = (dir / "none.csv").string();
  try {
    CsvTableFormat().LoadFromFile(*table, missing);
    FAIL() << "a missing file loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + missing + "\". No such file or directory");
  }
  const std::string badPath = (dir / "no" / "such" / "dir.csv").string();
  EXPECT_THROW(CsvTableFormat().SaveToFile(*table, badPath), std::runtime_error);
}

}  // namespace
}  // namespace till::prog
