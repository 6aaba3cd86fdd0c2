// One-row pages against tillhubd and the simulated ECRs' tables.
#include "integration/hub_fixture.h"
#include "one_row_page_fixture.h"
#include "sim/ecr_tables.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

class OneRowOnHub : public HubOnSimLine {
 protected:
  // Runs the pages through the hub while store answers the simulated line. The base SetUp comes
  // first so that sim and port exist, and the host then talks to ECR number 1.
  void SetUp() override {
    HubOnSimLine::SetUp();
    sim.SetCommandHandler(store.Handler());
    host.connection.ServerPort = port;
    host.connection.EcrLogNo = 1;
  }

  // Starts with the VX-25R layout, and each test sets ECR 1's model again.
  EcrTableStore store{*FindModelLayout("VX-25R")};
  TestFrameHost host;
};

// Fields 5 and 6 are reserved and are sent empty, so the typed 7s never reach store and its 0s
// stay. A fresh page reads those fields back as 0.
TEST_F(OneRowOnHub, Vx25rConfigurationIsWrittenWithItsEmptyFieldsAndReadBack) {
  store.SetModel(1, *FindModelLayout("VX-25R"));
  auto page = MakeOneRowPage("TfrmFrameTable2VX25R", host);
  SetOneRowValues(*page, {"1", "1", "1", "1", "7", "7", "1", "2", "3"});
  page->FindAction("write")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  // The reserved fields went empty, so the ECR kept what it had in them.
  EXPECT_EQ(store.Answer(1, "R1;1;"), "1;1;1;1;1;1;0;0;1;2;3;");
  // The progress log names the table and row of each transfer.
  EXPECT_NE(host.progress.str().find("Write table 1 row 1"), std::string::npos) << host.progress.str();

  auto fresh = MakeOneRowPage("TfrmFrameTable2VX25R", host);
  fresh->FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(OneRowValues(*fresh), (std::vector<std::string>{"1", "1", "1", "1", "0", "0", "1", "2", "3"}));
  EXPECT_NE(host.progress.str().find("Read table 1 row 1"), std::string::npos);
}

// The row is put into store directly and then read through the page, which fills the values in
// field order.
TEST_F(OneRowOnHub, Vx200w04AnswerSetsTheNineValuesInOrder) {
  store.SetModel(1, *FindModelLayout("VX-200W04"));
  ASSERT_EQ(store.Answer(1, "W1;1;3;0;1;1;0;0;1;2;5;"), "1;1;");
  auto page = MakeOneRowPage("TfrmFrameTable2VX200W04", host);
  page->FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(OneRowValues(*page), (std::vector<std::string>{"3", "0", "1", "1", "0", "0", "1", "2", "5"}));
}

// Reading this page also reads table 6 row 1. The description names BGN when the row holds 1;0 and
// EUR when it holds 0;1. The rate is formatted from the point position and the digits.
TEST_F(OneRowOnHub, AltCurrencyReadsTheCodeOfTheMainCurrencyAndWritesTheRate) {
  store.SetModel(1, *FindModelLayout("KL-200"));
  auto page = MakeOneRowPage("TfrmFrameTable8KL200", host);
  struct Case {
    const char* row15;
    const char* description;
    std::vector<std::string> values;
  } cases[] = {
      {"W15;1;1;0;1;195583;;", "Main currency: BGN", {"1", "0", "1.95583"}},
      {"W15;1;0;1;2;123456;;", "Main currency: EUR", {"0", "1", "12.3456"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(store.Answer(1, c.row15), "15;1;");
    page->FindAction("read")->Execute();
    ASSERT_TRUE(host.messages.empty()) << host.messages.front();
    ASSERT_TRUE(page->MemTable.Locate("FieldNo", FieldValue::Number(2)));
    EXPECT_EQ(page->MemTable.AsString("Description"), c.description);
    EXPECT_EQ(OneRowValues(*page), c.values);
  }
  EXPECT_NE(host.progress.str().find("Read table 6 row 1"), std::string::npos);

  SetOneRowValues(*page, {"1", "0", "2.5"});
  page->FindAction("write")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  // The typed 2.5 reaches store as point position 1 and digits 250000.
  EXPECT_EQ(store.Answer(1, "R15;1;"), "15;1;1;0;1;250000;;");
}

// The ECR refuses the value 100, and the single message quotes the block that was sent. Field 1
// keeps its value of 1.
TEST_F(OneRowOnHub, RefusedWriteShowsTheEcrError) {
  store.SetModel(1, *FindModelLayout("VX-25R"));
  auto page = MakeOneRowPage("TfrmFrameTable2VX25R", host);
  SetOneRowValues(*page, {"100"});  // the logical number goes up to 99
  page->FindAction("write")->Execute();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("Block to ECR: 1;1;100;;;;;;;;;\r\n"), std::string::npos)
      << host.messages[0];
  EXPECT_EQ(store.Answer(1, "R1;1;").substr(0, 6), "1;1;1;");
}

}  // namespace
}  // namespace till::test
