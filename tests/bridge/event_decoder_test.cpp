/*
 * Tests the bridge's event decoding. ScaledDecimal puts a decimal point into whole numbers.
 * DecodeEvent turns a Tillhub listener copy, given as set, code and ';'-separated text, into a
 * kind, the serial and exec mark, and named fields with units. Event builds each input on ECR 3,
 * and ByName indexes the decoded fields so each case checks only the fields it lists. Layouts or
 * set and code pairs the decoder does not know keep their fields under positional names.
 */
#include "bridge/event_decoder.h"

#include <gtest/gtest.h>

#include <map>

#include "common/fields.h"

namespace till::bridge {
namespace {

HubEvent Event(uint8_t set, uint8_t code, std::string text) {
  HubEvent e;
  e.ecr = 3;
  e.set = set;
  e.code = code;
  e.text = std::move(text);
  return e;
}

// A name decoded twice keeps its last value and unit.
std::map<std::string, std::pair<std::string, std::string>> ByName(const DecodedEvent& d) {
  std::map<std::string, std::pair<std::string, std::string>> out;
  for (const auto& f : d.fields) out[f.name] = {f.value, f.unit};
  return out;
}

TEST(ScaledDecimal, WholeNumbersGetTheirPointAndOtherTextsStay) {
  const struct {
    const char* text;
    int scale;
    const char* expected;
  } cases[] = {
      {"129", 2, "1.29"},    {"5", 2, "0.05"},   {"-5", 2, "-0.05"},   {"0", 2, "0.00"},
      {"-0", 2, "0.00"},     {"007", 2, "0.07"}, {"1250", 3, "1.250"}, {"100000", 2, "1000.00"},
      {"12.34", 2, "12.34"}, {"", 2, ""},        {"abc", 2, "abc"},    {"-", 2, "-"},
  };
  // Digits, with an optional '-', get a point scale places from the right and are padded with
  // zeros: "5" gives "0.05", "007" gives "0.07", and "-0" gives "0.00" with no sign. Text that
  // already has a point, is empty, or is not a number comes back as given.
  for (const auto& c : cases) EXPECT_EQ(ScaledDecimal(c.text, c.scale), c.expected) << c.text;
}

// Texts as Tillhub forwards them to listeners: serial, exec mark, the data without the type,
// then counter and document number.
TEST(EventDecoder, EveryKindNamesItsFieldsAndConvertsItsAmounts) {
  // some holds only part of each event's fields; any name not listed there is not checked.
  const struct {
    uint8_t set, code;
    const char* text;
    const char* kind;
    std::map<std::string, std::pair<std::string, std::string>> some;  // name -> value, unit
    // clang-format off
  } cases[] = {
      {1, 128, "00001234;5;1;7;0812;3;41;", "notice",
       {{"operator", {"1", ""}}, {"receipt", {"7", ""}}, {"time", {"0812", "hhmm"}}, {"document", {"41", ""}}}},
      {1, 128, "00001234;5;1;2;7;0815;4;41;", "notice", {{"event", {"2", ""}}, {"receipt", {"7", ""}}}},
      {1, 129, "00001234;5;2001000007123;1;3;9;41;", "barcode_query", {{"barcode", {"2001000007123", ""}}}},
      {1, 130, "00001234;5;1;500;-123;4;6;41;", "discount",
       {{"percent", {"5.00", "percent"}}, {"amount", {"-1.23", "currency"}}}},
      {1, 132, "00001234;5;4000000123;2363;5;8;41;", "customer_card", {{"total", {"23.63", "currency"}}}},
      {1, 133, "00001234;5;7;1250;-2363;5;7;41;", "void",
       {{"quantity", {"1.250", "quantity"}}, {"amount", {"-23.63", "currency"}}}},
      {1, 134, "00001234;5;7;1250;18.90;2;1;3;5;41;", "item",
       {{"plu", {"7", ""}}, {"quantity", {"1.250", "quantity"}}, {"price", {"18.90", "currency"}},
        {"tax_group", {"1", ""}}, {"counter", {"5", ""}}, {"document", {"41", ""}}}},
      {1, 136, "00001234;5;0;7;0;0;2363;0;0;0;2363;2400;37;4;1;010324;0812;0;0;1;7;13;42;", "receipt",
       {{"receipt_kind", {"0", ""}}, {"total", {"23.63", "currency"}}, {"paid", {"24.00", "currency"}},
        {"change", {"0.37", "currency"}}, {"date", {"010324", "ddmmyy"}}, {"receipts_today", {"7", ""}},
        {"document", {"42", ""}}}},
      {1, 139, "00001234;5;0;7;1;4000123;123456;1;4;2363;2363;0;0;0;0;010324;0812;1;2363;13;41;", "receipt",
       {{"card", {"4000123", ""}}, {"authorisation", {"123456", ""}}, {"paid", {"23.63", "currency"}}}},
      {1, 136, "00001234;5;0;7;0;1;4;2363;2363;0;0;0;37;010324;0812;1;2400;13;42;", "receipt",
       {{"pay_type", {"0", ""}}, {"operator", {"1", ""}}, {"paid", {"24.00", "currency"}}}},
      {1, 137, "00001234;5;8;0;0;0;1;1;1000;1000;0;0;0;0;010324;0812;1;1000;1;43;", "receipt",
       {{"receipt", {"8", ""}}, {"total", {"10.00", "currency"}}}},
      {1, 146, "00001234;5;15;9;0;0;1000;0;0;0;1000;1000;0;1;1;010324;0812;0;0;1;9;1;44;", "receipt",
       {{"receipt_kind", {"15", ""}}}},
      {1, 145, "00001234;5;1;1;700071;10;41;", "voucher", {{"number", {"700071", ""}}}},
      {9, 128, "00001234;5;2;0;2363;7;11;41;", "card_payment",
       {{"card_kind", {"2", ""}}, {"transaction", {"0", ""}}, {"amount", {"23.63", "currency"}}}},
      {9, 129, "00001234;5;2;3;500;7;11;41;", "card_refund", {{"amount", {"5.00", "currency"}}}},
      {9, 130, "00001234;5;2;3;500;7;11;41;", "card_reversal", {{"transaction", {"3", ""}}}},
      {9, 131, "00001234;5;2;4;150000;7;11;41;", "settlement", {{"batch", {"4", ""}}, {"amount", {"1500.00", "currency"}}}},
      {11, 128, "00001234;5;7;1250;4;12;41;", "stock_query", {{"quantity", {"1.250", "quantity"}}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Every text starts with serial 00001234 and exec mark 5, and the names depend on set, code
    // and field count. The two 136 texts have 23 and 19 fields: one yields receipt_kind, the other
    // pay_type and operator. Whole numbers are scaled, so quantity 1250 becomes "1.250" and amount
    // -123 becomes "-1.23", while price "18.90" stays.
    const DecodedEvent d = DecodeEvent(Event(c.set, c.code, c.text));
    SCOPED_TRACE(c.text);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.serial, "00001234");
    EXPECT_EQ(d.execMark, "5");
    const auto fields = ByName(d);
    for (const auto& [name, expected] : c.some) {
      ASSERT_TRUE(fields.count(name)) << name;
      EXPECT_EQ(fields.at(name), expected) << name;
    }
    // A known layout leaves no field under a positional field_ name.
    for (const auto& f : d.fields) EXPECT_EQ(f.name.rfind("field_", 0), std::string::npos) << f.name;
  }
}

// The item text has one field more than the item layout (the X), and set 3 with code 200 is not a
// known pair; both fall back to positions.
TEST(EventDecoder, AnUnknownLayoutOrPairKeepsEveryFieldByPosition) {
  // An item with one field too many, and a code no listener copy carries today.
  for (const HubEvent& e :
       {Event(1, 134, "00001234;5;7;1250;18.90;2;1;3;X;5;41;"), Event(3, 200, "1;2;a;b;")}) {
    const DecodedEvent d = DecodeEvent(e);
    ASSERT_FALSE(d.fields.empty());
    // Serial and exec mark are not among the fields, so positional names start at field_3 and
    // there are two fewer fields than in the text: "1;2;a;b;" has 4 fields and gives 2, the last
    // being "b".
    EXPECT_EQ(d.fields.front().name, "field_3");
    EXPECT_EQ(int(d.fields.size()) + 2, FieldCount(e.text)) << e.text;
    EXPECT_EQ(d.fields.back().value, GetField(e.text, FieldCount(e.text)));
  }
  // An unknown set and code pair gets the kind other.
  EXPECT_EQ(DecodeEvent(Event(3, 200, "1;2;a;b;")).kind, "other");
}

}  // namespace
}  // namespace till::bridge
