// Value texts of the page files: what is read, what is refused, and what is written back.
#include <gtest/gtest.h>

#include "tool/shell/field_text.h"
#include "tool/shell/mem_table_error.h"

namespace till::prog {
namespace {

// Each case parses a text as one field type and, if the text is accepted, formats the value back;
// a null written text marks a text that must throw EMemTableError. Integer stops at 2147483648,
// one past the 32-bit top, and LargeInt stops at one past the 64-bit top.
TEST(CsvFieldText, ReadsTheFileTextsAndWritesThemBackInTheFileForm) {
  struct Case {
    FieldType type;
    const char* text;
    const char* written;  // nullptr: the text is refused
  };
  // Currency keeps four decimals, so "-0.00005" ends as "-0.0001", the half rounding away from
  // zero. Dates are day first, so "1.3.2024" is 1 March, and "29/02/2023" fails because 2023 has
  // no 29 February.
  const Case cases[] = {
      {FieldType::Integer, " 42 ", "42"},
      {FieldType::Integer, "+7", "7"},
      {FieldType::Integer, "2147483648", nullptr},
      {FieldType::Integer, "4.0", nullptr},
      {FieldType::LargeInt, "-9223372036854775808", "-9223372036854775808"},
      {FieldType::LargeInt, "9223372036854775808", nullptr},
      {FieldType::Currency, "12.50", "12.5"},
      {FieldType::Currency, "-0.00005", "-0.0001"},
      {FieldType::Currency, "3", "3"},
      {FieldType::Currency, "1,5", nullptr},
      {FieldType::Boolean, "true", "True"},
      {FieldType::Boolean, "FALSE", "False"},
      {FieldType::Boolean, "yes", nullptr},
      {FieldType::Date, "29/02/2024", "29/02/2024"},
      {FieldType::Date, "1.3.2024", "01/03/2024"},
      {FieldType::Date, "29/02/2023", nullptr},
      {FieldType::Date, "2024-03-01x", nullptr},
      {FieldType::Time, "07:05", "07:05:00"},
      {FieldType::Time, "23:59:59", "23:59:59"},
      {FieldType::Time, "24:00:00", nullptr},
      {FieldType::String, " kept as is ", " kept as is "},
  };
  for (const Case& c : cases) {
    if (c.written == nullptr) {
      EXPECT_THROW(ParseFieldText(c.type, c.text), EMemTableError) << c.text;
      continue;
    }
    const FieldValue v = ParseFieldText(c.type, c.text);
    EXPECT_EQ(FormatFieldText(c.type, v), c.written) << c.text;
  }
  // An empty text is null for every type tried here, String included, rather than an empty value
  // or an error.
  for (FieldType t : {FieldType::Integer, FieldType::Currency, FieldType::Date, FieldType::String})
    EXPECT_TRUE(ParseFieldText(t, "").IsNull());
}

TEST(CsvFieldText, RefusalNamesTheText) {
  try {
    ParseFieldText(FieldType::Date, "31/04/2024");
    FAIL() << "31 April read";
  } catch (const EMemTableError& e) {
    EXPECT_STREQ(e.what(), "'31/04/2024' is not a valid date");
  }
}

}  // namespace
}  // namespace till::prog
