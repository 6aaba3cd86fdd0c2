// The alternative-currency page: the rate between the ECR's point position and digits and the
// decimal the user sees, and the currency code of the main currency.
#include <gtest/gtest.h>

#include "one_row_page_fixture.h"
#include "support/temp_dir.h"
#include "tool/tables/one_row_alt_currency_rate.h"

namespace till::test {
using namespace till::prog;
namespace {

// Digits are zero-padded to six, and the point goes after p integer digits only when p falls
// inside the digits. Worked: (2, 5) pads to 000005 and gives 00.0005, and p = 5 over seven digits
// gives 12345.67. A p of 0, 6 or -1 leaves no point.
TEST(AltCurrencyRate, ReadFormatsTheDigitsWithThePointPosition) {
  struct Case {
    int p, d;
    const char* shown;
  } cases[] = {
      {1, 150000, "1.50000"},   {0, 150000, "150000"}, {1, 195583, "1.95583"}, {2, 5, "00.0005"},
      {5, 1234567, "12345.67"}, {6, 150000, "150000"}, {-1, 42, "000042"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAltCurrencyRate(c.p, c.d), c.shown) << c.p << " " << c.d;
}

// This is the reverse of the format: the point position, the digits without the point, then an
// empty field, each closed by ';'. Worked: 12.3456 gives 2 and 123456.
TEST(AltCurrencyRate, WriteSendsPointPositionDigitsAndAnEmptyField) {
  struct Case {
    const char* rate;
    const char* fields;
  } cases[] = {
      {"1.50000", "1;150000;;"},
      {"2.50000", "1;250000;;"},
      {"150000", "0;150000;;"},
      {"12.3456", "2;123456;;"},
  };
  for (const Case& c : cases) EXPECT_EQ(AltCurrencyRateFields(c.rate), c.fields) << c.rate;
}

// Fraction digits are added until there are six digits in all, and a missing point or leading zero
// is supplied. Longer rates are not cut, and blank text passes unchanged. Worked: 12.34 becomes
// 12.3400.
TEST(AltCurrencyRate, EntryCheckPadsShortRatesToSixDigits) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"1.5", "1.50000"},
      {"2.5", "2.50000"},
      {"12.34", "12.3400"},
      {"1.123456", "1.123456"},
      {"1.95583", "1.95583"},
      {"150000", "150000"},
      {"", ""},
      {"  ", "  "},
      // Without a point every digit is an integer digit.
      {"2", "2.00000"},
      {"15", "15.0000"},
      {".5", "0.50000"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckAltCurrencyRate(c.typed), c.stored) << c.typed;
}

// Selector 0 takes the first three characters and 1 the next three. A selector beyond the text
// gives an empty code.
TEST(AltCurrencyRate, MainCurrencyCodeBySelector) {
  EXPECT_EQ(AltCurrencyCode("BGNEUR", 0), "BGN");
  EXPECT_EQ(AltCurrencyCode("BGNEUR;", 1), "EUR");
  EXPECT_EQ(AltCurrencyCode("BGNEUR", 2), "");
  EXPECT_EQ(AltCurrencyCode("BGNEUR", -1), "");
  EXPECT_EQ(AltCurrencyCode("BG", 1), "");
  EXPECT_EQ(AltCurrencyCode("лвaEUR", 0), "лвa");  // characters, not bytes
  EXPECT_EQ(AltCurrencyCode("лвaEUR", 1), "EUR");
}

// Field 2's description has no code until a read supplies one. The values 1, 0 and 2.5 write as
// W15 and row 1, then 1;0, then the rate fields 1;250000;;. The read file holds the response
// extension line and R15;0;.
TEST(AltCurrencyPage, TypedRateIsCheckedAndWrittenAsTheEcrKeepsIt) {
  TempDir dir;
  TestFrameHost host;
  auto page = MakeOneRowPage("TfrmFrameTable8KL200", host);
  EXPECT_EQ(page->GetTableNumber(), 15);
  EXPECT_FALSE(page->Columns[0].Visible);
  ASSERT_TRUE(page->MemTable.Locate("FieldNo", FieldValue::Number(2)));
  EXPECT_EQ(page->MemTable.AsString("Description"), "Main currency: ");

  SetOneRowValues(*page, {"1", "0", "2.5"});
  EXPECT_EQ(OneRowValues(*page), (std::vector<std::string>{"1", "0", "2.50000"}));
  EXPECT_EQ(page->MakeWriteLine(), "W15;1;1;0;1;250000;;");

  host.saveNames = {(dir / "alt_r.txt").string(), (dir / "alt_w.txt").string()};
  page->FindAction("make-read-file")->Execute();
  page->FindAction("make-write-file")->Execute();
  EXPECT_EQ(ReadFile(dir / "alt_r.txt"), ".RCF\r\nR15;0;\r\n");
  EXPECT_EQ(ReadFile(dir / "alt_w.txt"), "W15;1;1;0;1;250000;;\r\n");
}

// A response line starts with its table number, 15 here. A line for table 1 is refused, and
// ClearTable empties all three values.
TEST(AltCurrencyPage, ResponseLineCarriesTheRateAsTheEcrAnswersIt) {
  TestFrameHost host;
  auto page = MakeOneRowPage("TfrmFrameTable8KL200", host);
  page->LoadResponseFile({"15;1;1;1;1;195583;;"});
  EXPECT_EQ(OneRowValues(*page), (std::vector<std::string>{"1", "1", "1.95583"}));
  EXPECT_THROW(page->LoadResponseFile({"1;1;1;1;1;195583;;"}), std::runtime_error);
  page->ClearTable();
  EXPECT_EQ(OneRowValues(*page), (std::vector<std::string>{"", "", ""}));
}

}  // namespace
}  // namespace till::test
