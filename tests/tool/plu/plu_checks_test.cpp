// The row checks and defaults of every item page class.
#include <gtest/gtest.h>

#include <variant>

#include "plu_page_fixture.h"
#include "tool/plu/plu_database_items_frame.h"
#include "tool/plu/plu_table_frame.h"

namespace till::test {
using namespace till::prog;
namespace {

using Value = std::variant<int64_t, std::string>;

// One table-driven case: the page class to build, the field to change on its last row, the value
// to put there, and the message that Post is expected to fail with.
struct CheckCase {
  const char* pageClass;
  const char* field;
  Value value;
  std::string message;  // empty: the row is taken
};

// Picks the setter from the variant's alternative, so a case's value must carry the field's own
// type: a string for Name or Bar, an int64_t for the numeric fields.
void SetField(MemTable& t, const char* field, const Value& v) {
  if (std::holds_alternative<std::string>(v))
    t.SetString(field, std::get<std::string>(v));
  else
    t.SetInteger(field, std::get<int64_t>(v));
}

// Amounts are held in units of 1/10000, so 999999 * kPrice + 9900 = 9999999900 is 999999.99, the
// top of the price range, and 1000000 * kPrice is 1000000.00, one step past it.
constexpr int64_t kPrice = 10000;  // 1.00 as a currency amount

// Most ranges are tested in pairs: the edge value is taken and the next one out is refused.
// Several subclasses narrow or widen the base page's ranges, for example Stn 1 - 4 on KL2004, Grp
// 0 - 10 on KL20G04, price type 0 - 5 on VX25F04, and PLU 0 - 7500 with a Department field on
// KL200.
const CheckCase kLineCases[] = {
    {"TfrmFramePluTableBG", "PLU", int64_t(9999), ""},
    {"TfrmFramePluTableBG", "PLU", int64_t(10000), "Valid PLU is: 0 - 9999"},
    {"TfrmFramePluTableBG", "PLU", int64_t(-1), "Valid PLU is: 0 - 9999"},
    {"TfrmFramePluTableBG", "Name", std::string("A;B"), "\";\" is not a valid symbol in item name!"},
    {"TfrmFramePluTableBG", "Bar", std::string("12;4"), "\";\" is not a valid symbol in item barcode!"},
    {"TfrmFramePluTableBG", "Price", 999999 * kPrice + 9900, ""},
    {"TfrmFramePluTableBG", "Price", 1000000 * kPrice, "Valid Price is: 0.00 - 999999.99"},
    {"TfrmFramePluTableBG", "Price", int64_t(-1), "Valid Price is: 0.00 - 999999.99"},
    {"TfrmFramePluTableBG", "VAT", int64_t(9), "Valid VAT is: 0 - 8"},
    {"TfrmFramePluTableBG", "Stn", int64_t(10), "Valid Stn is: 0 - 9"},
    {"TfrmFramePluTableBG", "Grp", int64_t(100), "Valid Grp is: 0 - 99"},
    {"TfrmFramePluTableBG", "PrcType", int64_t(2), "Valid price type is in range 0 - 1"},
    {"TfrmFramePluTableBG_KL2004", "Stn", int64_t(0), "Valid Stn is: 1 - 4"},
    {"TfrmFramePluTableBG_KL2004", "Stn", int64_t(5), "Valid Stn is: 1 - 4"},
    {"TfrmFramePluTableBG_KL2004", "Stn", int64_t(4), ""},
    {"TfrmFramePluTableBG_KL20G04", "Grp", int64_t(11), "Valid Grp is: 0 - 10"},
    {"TfrmFramePluTableBG_VX25F04", "PrcType", int64_t(5), ""},
    {"TfrmFramePluTableBG_VX25F04", "PrcType", int64_t(6), "Valid price type is in range 0 - 5"},
    {"TfrmFramePluTableBG_KL2004", "PLU", int64_t(0), "Not valid PLU code: 0"},
    {"TfrmFramePluTableBG_VX25N04", "Stn", int64_t(7), ""},
    {"TfrmFramePluTableBG_VX25NE04", "Stn", int64_t(8), "Valid Stn is: 1 - 7"},
    {"TfrmFramePluTableBG_KL200", "Department", int64_t(33), "Valid department is: 0 - 32"},
    {"TfrmFramePluTableBG_KL200", "Department", int64_t(32), ""},
    {"TfrmFramePluTableBG_KL200", "PLU", int64_t(7501), "Valid PLU is: 0 - 7500"},
    {"TfrmFramePluTableBG_KL20H", "Stn", int64_t(5), "Valid Stn is: 0 - 4"},
    {"TfrmFramePluTableBG_KL20H", "PrcType", int64_t(5), ""},
    {"TfrmFramePluTableVX20", "Stn", int64_t(10), "Valid Stn is: 0 - 9"},
    {"TfrmFramePluTableVX25", "VAT", int64_t(9), "Valid VAT is: 0 - 8"},
};

// Each case gets its own host and a fresh 5-line page, so no case sees the edits of another. It
// edits an existing row (the last line) rather than appending one.
TEST(PluChecks, EveryLinePageRefusesWhatItsRangesRefuse) {
  for (const auto& c : kLineCases) {
    // Names the class and field in any failure report, since every case runs inside this one test.
    SCOPED_TRACE(std::string(c.pageClass) + " " + c.field);
    TestFrameHost host;
    auto page = MakePage(host, c.pageClass, 5);
    MemTable& t = page->MemTable;
    t.Last();
    t.Edit();
    SetField(t, c.field, c.value);
    // Failure gives the message the call fails with; an empty string means Post went through.
    EXPECT_EQ(Failure([&] { t.Post(); }), c.message);
    // A refused row stays in edit; a taken one is back in browse.
    EXPECT_EQ(t.State() == TableState::Edit, !c.message.empty());
  }
}

TEST(PluChecks, KeyedPagesFollowThePluAndPTabPagesCopyTheDepartment) {
  TestFrameHost host;
  auto page = MakePage(host, "TfrmFramePluTableBG_KL200", 3);
  MemTable& t = page->MemTable;
  // A new row rather than an edit: pages keyed by PLU take inserts.
  t.Append();
  t.SetInteger("PLU", 15);
  t.SetInteger("Department", 7);
  t.Post();
  ASSERT_TRUE(t.Locate("Line", FieldValue::Number(15)));
  EXPECT_EQ(t.AsInteger("PLU"), 15);
  EXPECT_EQ(t.AsInteger("Grp"), 7);

  auto kl = MakePage(host, "TfrmFramePluTableBG_KL2004", 3);
  kl->MemTable.Append();
  kl->MemTable.SetInteger("PLU", 40);
  kl->MemTable.Post();
  EXPECT_TRUE(kl->MemTable.Locate("Line", FieldValue::Number(40)));
}

struct DefaultsCase {
  const char* pageClass;
  // Expected field values of a freshly appended row of one page class.
  int64_t vat, stn, grp, prcType;  // grp -1: the page has departments (Department 0, no group)
};

TEST(PluChecks, NewRowDefaultsPerPageClass) {
  const DefaultsCase cases[] = {
      {"TfrmFramePluTableBG", 2, 1, 1, 0},         {"TfrmFramePluTableBG_KL2004", 2, 1, 1, 0},
      {"TfrmFramePluTableBG_KL200", 2, 1, -1, 0},  {"TfrmFramePluTableVX20", 2, 0, 0, 0},
      {"TfrmFramePluDatabaseItemsBG", 2, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pageClass);
    TestFrameHost host;
    // Two lines are enough here; only the appended row is inspected.
    auto page = MakePage(host, c.pageClass, 2);
    MemTable& t = page->MemTable;
    t.Append();
    // The database page has no Line field and spells its fields Vat, Prc and Plu, where line pages
    // use VAT, Price and PLU. This picks the right names per page.
    const bool database = t.FindField("Vat") >= 0 && t.FindField("Line") < 0;
    EXPECT_EQ(t.AsInteger(database ? "Vat" : "VAT"), c.vat);
    EXPECT_EQ(t.AsInteger("Stn"), c.stn);
    EXPECT_EQ(t.AsInteger("PrcType"), c.prcType);
    EXPECT_EQ(t.AsInteger(database ? "Prc" : "Price"), 0);
    // Pages with departments start a new row at Department 0 and leave Grp null.
    if (c.grp < 0) {
      EXPECT_EQ(t.AsInteger("Department"), 0);
      EXPECT_TRUE(t.IsNull("Grp"));
    } else {
      EXPECT_EQ(t.AsInteger("Grp"), c.grp);
    }
    // Name, barcode and PLU get no default; a new row leaves them null.
    EXPECT_TRUE(t.IsNull("Name"));
    EXPECT_TRUE(t.IsNull("Bar"));
    EXPECT_TRUE(t.IsNull(database ? "Plu" : "PLU"));
  }
}

// The database page takes PLUs of up to 16 digits (9999999999999999 is taken, one more is refused)
// and price types up to 2. Its barcode message says "in barcode", where the line pages say "in
// item barcode".
const CheckCase kDatabaseCases[] = {
    {"TfrmFramePluDatabaseItemsBG", "Plu", int64_t(9999999999999999), ""},
    {"TfrmFramePluDatabaseItemsBG", "Plu", int64_t(10000000000000000), "Valid PLU is: 0 - 9999999999999999"},
    {"TfrmFramePluDatabaseItemsBG", "PrcType", int64_t(2), ""},
    {"TfrmFramePluDatabaseItemsBG", "PrcType", int64_t(3), "Valid price type is in range 0 - 2"},
    {"TfrmFramePluDatabaseItemsBG", "Bar", std::string("12;4"), "\";\" is not a valid symbol in barcode!"},
    {"TfrmFramePluDatabaseItemsBG", "Name", std::string(";"), "\";\" is not a valid symbol in item name!"},
    {"TfrmFramePluDatabaseItemsBG", "Prc", 1000000 * kPrice, "Valid Price is: 0.00 - 999999.99"},
    {"TfrmFramePluDatabaseItemsBG", "Vat", int64_t(9), "Valid VAT is: 0 - 8"},
    {"TfrmFramePluDatabaseItemsBG", "Stn", int64_t(10), "Valid Stn is: 0 - 9"},
    {"TfrmFramePluDatabaseItemsBG", "Grp", int64_t(100), "Valid Grp is: 0 - 99"},
};

TEST(PluChecks, DatabasePageChecks) {
  for (const auto& c : kDatabaseCases) {
    SCOPED_TRACE(std::string(c.field));
    TestFrameHost host;
    // Plu is set to 1 before the case's field; for the Plu cases SetField then overwrites it.
    auto page = MakePage(host, c.pageClass, 0);
    MemTable& t = page->MemTable;
    t.Append();
    t.SetInteger("Plu", 1);
    SetField(t, c.field, c.value);
    EXPECT_EQ(Failure([&] { t.Post(); }), c.message);
  }
  // The base class keeps price types 0 and 1 only.
  TestFrameHost host;
  // The base class is built directly rather than through MakePage. It refuses price type 2, which
  // the BG class takes, and starts a new row at Vat 1 instead of 2.
  TfrmFramePluDatabaseItems base(host);
  base.MemTable.Append();
  base.MemTable.SetInteger("Plu", 1);
  base.MemTable.SetInteger("PrcType", 2);
  EXPECT_EQ(Failure([&] { base.MemTable.Post(); }), "Valid price type is in range 0 - 1");
  // The refused row is still in edit, so Vat reads the pending row's default.
  EXPECT_EQ(base.MemTable.AsInteger("Vat"), 1);
}

}  // namespace
}  // namespace till::test
