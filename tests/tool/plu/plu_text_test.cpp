// Row texts, command-file lines and barcode parts of the item pages.
#include <gtest/gtest.h>

#include "tool/plu/plu_item_text.h"
#include "tool/plu/plu_line_text.h"

namespace till::prog {
namespace {

// SplitBarcodeForEcr puts the last eight digits in the low part and the digits before them in the
// high part, or "0" when there are none. JoinEcrBarcode pads the result to 13 digits, so
// "123456789" splits into "1" and "23456789" and comes back as "0000123456789". A low part of "0"
// or a blank low part reads back as no barcode, which is why "" survives the round trip.
TEST(PluBarcode, SplitForTheEcrAndJoinBackRoundTrips) {
  struct Case {
    std::string bar, high, low, readBack;
  };
  const Case cases[] = {
      {"3800123456789", "38001", "23456789", "3800123456789"},  // 13 digits come back as they went
      {"12345", "0", "12345", "0000000012345"},                 // 5 digits get eight zeros in front
      {"123456789", "1", "23456789", "0000123456789"},
      {"12345678", "0", "12345678", "0000012345678"},
      {"", "0", "0", ""},  // no barcode: sent as zeros, read back as none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bar);
    const auto [high, low] = SplitBarcodeForEcr(c.bar);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(low, c.low);
    // The join is fed the split's own output, so each case checks both functions together.
    EXPECT_EQ(JoinEcrBarcode(high, low), c.readBack);
  }
  EXPECT_EQ(JoinEcrBarcode("7", "   "), "");  // a blank low part holds no barcode
  EXPECT_EQ(JoinEcrBarcode("", "42"), "0000000000042");
}

// The file forms differ from the ECR forms in two ways. With eight digits or fewer the high part
// is empty, not "0". The join pads to 13 digits only when a high part is present and otherwise to
// eight, so "12345" becomes "00012345".
TEST(PluBarcode, FileSplitAndResponseJoin) {
  EXPECT_EQ(SplitBarcodeForFile("3800123456789"),
            std::make_pair(std::string("38001"), std::string("23456789")));
  EXPECT_EQ(SplitBarcodeForFile("123456789"), std::make_pair(std::string("1"), std::string("23456789")));
  EXPECT_EQ(SplitBarcodeForFile("12345678"), std::make_pair(std::string(), std::string("12345678")));
  EXPECT_EQ(SplitBarcodeForFile(""), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(JoinFileBarcode("38001", "23456789"), "3800123456789");
  EXPECT_EQ(JoinFileBarcode("1", "23456789"), "0000123456789");
  EXPECT_EQ(JoinFileBarcode("", "12345"), "00012345");
  EXPECT_EQ(JoinFileBarcode("", ""), "");
}

// The price "12.50" becomes 125000, so prices are held in ten-thousandths. With the departments
// flag the answer's group slot (4) goes to Department and Grp stays 0.
TEST(PluLineText, ReadAnswerFieldsWithAndWithoutDepartments) {
  const std::string answer = "0;7;1234;APPLE;12.50;0;3;4;2;1;0;38001;23456789;";
  const TPluLine v = ParsePluLineAnswer(answer, false);
  EXPECT_EQ(v.Line, 7);
  EXPECT_EQ(v.Plu, 1234);
  EXPECT_EQ(v.Name, "APPLE");
  EXPECT_EQ(v.Price, 125000);
  EXPECT_EQ(v.Stn, 3);
  EXPECT_EQ(v.Grp, 4);
  EXPECT_EQ(v.Vat, 2);
  EXPECT_EQ(v.PrcType, 1);
  EXPECT_EQ(v.BarHigh, "38001");
  EXPECT_EQ(v.BarLow, "23456789");
  const TPluLine d = ParsePluLineAnswer(answer, true);
  EXPECT_EQ(d.Department, 4);
  EXPECT_EQ(d.Grp, 0);

  // Fields that are not numbers read as 0. A "D;" answer, which has no fields, gives kNoItemPlu.
  const TPluLine bad = ParsePluLineAnswer("0;7;x;N;y;0;s;g;v;t;0;;;", false);
  EXPECT_EQ(bad.Plu, 0);
  EXPECT_EQ(bad.Price, 0);
  EXPECT_EQ(bad.Stn + bad.Grp + bad.Vat + bad.PrcType, 0);
  EXPECT_EQ(ParsePluLineAnswer("D;", false).Plu, kNoItemPlu);
}

// The price 19900 is written back as "1.99" with two decimals. With the departments flag the group
// slot carries Department (12) instead of Grp (7).
TEST(PluLineText, RequestsToTheEcr) {
  EXPECT_EQ(PluLineReadRequest(12), "0;12;");
  TPluLine v;
  v.Line = 3;
  v.Plu = 55;
  v.Name = "MILK";
  v.Price = 19900;
  v.Stn = 2;
  v.Grp = 7;
  v.Vat = 1;
  v.PrcType = 1;
  v.Department = 12;
  v.BarHigh = "0";
  v.BarLow = "12345";
  EXPECT_EQ(PluLineWriteRequest(v, false), "0;3;55;MILK;1.99;0;2;7;1;1;0;0;12345;");
  EXPECT_EQ(PluLineWriteRequest(v, true), "0;3;55;MILK;1.99;0;2;12;1;1;0;0;12345;");
}

// Command-file lines start with "W" and split the barcode as SplitBarcodeForFile does. With
// departments, a 1 moves into the slot before the stand, 12 takes the group slot and one later
// slot goes empty.
TEST(PluLineText, CommandFileWriteLinesPerFamily) {
  const TPluFileLine v{"3", "55", "MILK", "1.99", "2", "7", "1", "1", "12", "3800123456789"};
  EXPECT_EQ(PluLineFileWriteLine(v, false), "W0;3;55;MILK;1.99;;2;7;1;1;;38001;23456789;");
  EXPECT_EQ(PluLineFileWriteLine(v, true), "W0;3;55;MILK;1.99;1;2;12;1;;;38001;23456789;");
  const TPluFileLine empty{"4", "9", "", "", "", "", "", "", "", "12345"};
  // Empty fields stay empty, and an eight-or-fewer-digit barcode leaves the high slot empty.
  EXPECT_EQ(PluLineFileWriteLine(empty, false), "W0;4;9;;;;;;;;;;12345;");
}

TEST(PluItemText, DatabaseRequestsAnswersAndFileLines) {
  // A 16-digit PLU must pass through unchanged.
  EXPECT_EQ(PluItemKeyRequest(9999999999999999), "0;9999999999999999;");
  const TPluItem a = ParsePluItemAnswer("0;1234567890123456;BREAD;1;3800123456789;2.35;2;3;4;");
  EXPECT_EQ(a.Plu, 1234567890123456);
  EXPECT_EQ(a.Name, "BREAD");
  EXPECT_EQ(a.Vat, 1);
  EXPECT_EQ(a.Bar, "3800123456789");
  EXPECT_EQ(a.Price, 23500);
  EXPECT_EQ(a.PrcType, 2);
  EXPECT_EQ(a.Stn, 3);
  EXPECT_EQ(a.Grp, 4);
  // The write request repeats the answer's fields and ends with one more empty field.
  EXPECT_EQ(PluItemWriteRequest(a), "0;1234567890123456;BREAD;1;3800123456789;2.35;2;3;4;;");

  // Fields that are not numbers: PLU -1, VAT 2, price 0, price type 0, stand 1, group 1.
  const TPluItem bad = ParsePluItemAnswer("0;x;N;v;;p;t;s;g;");
  EXPECT_EQ(bad.Plu, kNoItemPlu);
  EXPECT_EQ(bad.Vat, 2);
  EXPECT_EQ(bad.Price, 0);
  EXPECT_EQ(bad.PrcType, 0);
  EXPECT_EQ(bad.Stn, 1);
  EXPECT_EQ(bad.Grp, 1);
  EXPECT_EQ(ParsePluItemAnswer("D;").Plu, kNoItemPlu);

  // An empty field follows the price in the file line.
  EXPECT_EQ(PluItemFileWriteLine({"42", "TEA", "2", "123", "0.50", "1", "3", "4"}),
            "W0;42;TEA;2;123;0.50;;1;3;4;");
  // Response lines: PLU 1, VAT 2, price 0, price type 1, stand 1, group 1 for non-numbers.
  const TPluItem r = ParsePluItemResponseLine("R0;x;TEA;v;123;p;0;t;s;g;");
  EXPECT_EQ(r.Plu, 1);
  EXPECT_EQ(r.Name, "TEA");
  EXPECT_EQ(r.Vat, 2);
  EXPECT_EQ(r.Price, 0);
  EXPECT_EQ(r.PrcType, 1);
  EXPECT_EQ(r.Stn, 1);
  EXPECT_EQ(r.Grp, 1);
  // A response line without the "R" prefix parses normally. The slot after the price (9) is
  // skipped, and "0.50" becomes 5000.
  const TPluItem ok = ParsePluItemResponseLine("0;42;TEA;3;123;0.50;9;2;5;6;");
  EXPECT_EQ(ok.Plu, 42);
  EXPECT_EQ(ok.Price, 5000);
  EXPECT_EQ(ok.PrcType, 2);
  EXPECT_EQ(ok.Stn, 5);
  EXPECT_EQ(ok.Grp, 6);
}

}  // namespace
}  // namespace till::prog
