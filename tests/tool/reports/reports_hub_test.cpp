// Register and report pages against tillhubd and the simulated ECRs' tables.
// The pages first: the memory table's field types must come before the simulator's Currency.
#include "tool/reports/ecr_registers_frame.h"
#include "tool/reports/groups_report_frame.h"
#include "tool/reports/items_report_frame.h"
#include "tool/reports/operator_registers_frame.h"
#include "tool/reports/stands_report_frame.h"

#include "integration/hub_fixture.h"
#include "sim/ecr_tables.h"
#include "support/temp_dir.h"
#include "support/test_frame_host.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

// Each row is one string with "|" after every field.
std::vector<std::string> Rows(MemTable& t) {
  std::vector<std::string> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::string row;
    for (const auto& f : t.Fields()) row += t.AsString(f.Name) + "|";
    rows.push_back(row);
  }
  return rows;
}

class ReportsOnHub : public HubOnSimLine {
 protected:
  void SetUp() override {
    HubOnSimLine::SetUp();
    // While rawRegisters is set, the handler answers table-12 blocks itself. Row 1 gets one row of
    // three values and every other row gets "E;". All other blocks go to the store.
    sim.SetCommandHandler([this](int ecr, const std::string& block) -> std::optional<std::string> {
      if (rawRegisters && block.rfind("R12;", 0) == 0) return block == "R12;1;" ? "12;1;5;0.00;A;" : "E;";
      return store.Answer(ecr, block);
    });
    // Points the host's connection at the hub and at ECR log number 1, so the pages' reads go
    // through tillhubd.
    host.connection.ServerPort = port;
    host.connection.EcrLogNo = 1;
  }

  // The ECR's state as records of the simulator's tables file.
  void LoadEcr(const std::string& records) {
    WriteFile(files / "tables.txt", records);
    store.Load((files / "tables.txt").string());
  }

  // The store uses the KL-20-04 layout. FindModelLayout's result is dereferenced, so that model
  // must exist.
  EcrTableStore store{*FindModelLayout("KL-20-04")};
  // Set by the test body while the command handler reads it.
  std::atomic<bool> rawRegisters{false};
  TempDir files;
  TestFrameHost host;
};

TEST_F(ReportsOnHub, RegistersAreReadUntilTheEcrRefusesARow) {
  LoadEcr("ecr 1 KL-20-04\nsales 1 2 5.00\noperator 2 3 12.50\n");
  TfrmFrameEcrRegs ecr(host);
  ecr.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  // Eight rows are kept, yet progress names row 9. Reading goes on row by row until the ECR
  // refuses one, and that refused row adds nothing.
  EXPECT_EQ(ecr.MemTable.RecordCount(), 8u);  // one row per VAT group
  EXPECT_EQ(ecr.MemTable.FieldCount(), 4);
  EXPECT_EQ(ecr.Columns[0].Title, "ROW");
  ASSERT_TRUE(ecr.MemTable.Locate("Row", FieldValue::Number(2)));
  EXPECT_EQ(ecr.MemTable.AsString("Field_1"), "2.000");
  EXPECT_EQ(ecr.MemTable.AsString("Field_2"), "5.00");
  EXPECT_EQ(ecr.MemTable.AsString("Field_3"), "B");
  EXPECT_NE(host.progress.str().find("Read table 12 row 9"), std::string::npos);

  TfrmFrameOperRegs oper(host);
  oper.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(oper.MemTable.RecordCount(), 8u);
  EXPECT_EQ(oper.MemTable.FieldCount(), 3);
  ASSERT_TRUE(oper.MemTable.Locate("Row", FieldValue::Number(2)));
  EXPECT_EQ(oper.MemTable.AsString("Field_2"), "12.50");

  // Another ECR with fewer columns: reading again replaces them.
  rawRegisters = true;
  ecr.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(Rows(ecr.MemTable), (std::vector<std::string>{"1|5|0.00|A|"}));
}

TEST_F(ReportsOnHub, GroupAndStandTotals) {
  LoadEcr("ecr 1 KL-20-04\nsales 1 2 5.00\nsales 2 0 3.00\nsales 3 1 2.00\n");
  TfrmFrameGrpRep groups(host);
  groups.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  // The three sales total 5 + 3 + 2 = 10 and all fall in group 1 and stand 1. Every other row
  // shows 0.
  ASSERT_EQ(groups.MemTable.RecordCount(), 10u);
  EXPECT_EQ(Rows(groups.MemTable).front(), "1|10|");
  EXPECT_EQ(Rows(groups.MemTable).back(), "10|0|");

  TfrmFrameStnRep stands(host);
  stands.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(Rows(stands.MemTable), (std::vector<std::string>{"1|10|", "2|0|", "3|0|", "4|0|"}));
  // Four stand rows are kept, but progress reaches stand 5, the request after the last one kept.
  EXPECT_NE(host.progress.str().find("Read report of stand 5"), std::string::npos);
}

TEST_F(ReportsOnHub, ItemLinesReportSkipsLinesWithoutQuantity) {
  LoadEcr("ecr 1 KL-20-04\nsales 1 2 5.00\nsales 2 0 3.00\nsales 3 1 2.00\n");
  TfrmFramePLUTableReport page(host);
  page.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(Rows(page.MemTable), (std::vector<std::string>{"1|2|5|", "3|1|2|"}));
  EXPECT_NE(host.progress.str().find("Report item line 3"), std::string::npos);
}

TEST_F(ReportsOnHub, ItemDatabaseReportWalksThePlus) {
  LoadEcr(
      "ecr 1 VX-25RS\n"
      "item 5 BREAD;2;;1.00;1;1;1;\nitem 9 MILK;2;;1.00;1;1;1;\nitem 12 EGGS;2;;0.25;1;1;1;\n"
      "sales 5 1.5 1.50\nsales 9 0 2.00\nsales 12 12 3.00\n");
  TfrmFramePLUDatabaseReport page(host);
  page.FindAction("read")->Execute();
  ASSERT_TRUE(host.messages.empty()) << host.messages.front();
  // PLU 9 has quantity 0 and is skipped. PLU 5 keeps its fractional quantity 1.5.
  EXPECT_EQ(Rows(page.MemTable), (std::vector<std::string>{"5|1.5|1.5|", "12|12|3|"}));

  // Reading again over the rows asks first; Yes replaces them.
  host.answers = {true};
  page.FindAction("read")->Execute();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(page.MemTable.RecordCount(), 2u);
}

}  // namespace
}  // namespace till::test
