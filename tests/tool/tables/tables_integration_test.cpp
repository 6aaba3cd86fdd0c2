// Each page's read and write through a real tillhubd and the simulated ECR's tables.
#include <functional>

#include "integration/hub_fixture.h"
#include "page_fixture.h"
#include "sim/ecr_tables.h"
#include "tool/tables/barcode_mask_frame.h"
#include "tool/tables/cliche_frame.h"
#include "tool/tables/date_time_frame.h"
#include "tool/tables/departments_frame.h"
#include "tool/tables/discounts_frame.h"
#include "tool/tables/logo_frame.h"
#include "tool/tables/operators_frame.h"
#include "tool/tables/payments_frame.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

// The pages run against a hub that talks to the simulator, and the simulator answers every ECR
// command from store. This lets the tests set and read ECR rows directly.
class TablesOnSim : public HubOnSimLine {
 protected:
  void SetUp() override {
    HubOnSimLine::SetUp();
    sim.SetCommandHandler(store.Handler());
    host.connection.ServerPort = port;
    // Pages reach the hub through host.connection: the hub's port, and ECR 1, which every store
    // call in these tests addresses.
    host.connection.EcrLogNo = 1;
  }

  void UseModel(const char* name) {
    const EcrModelLayout* model = FindModelLayout(std::string_view(name));
    // An unknown model name stops the test here instead of dereferencing null.
    ASSERT_NE(model, nullptr) << name;
    store.SetModel(1, *model);
  }
  // A row of ECR 1 as the ECR answers it.
  std::string EcrRow(int table, int row) {
    // Asks the store directly, without the hub, so a check sees what the ECR holds and not what
    // the page shows.
    return store.Answer(1, "R" + std::to_string(table) + ";" + std::to_string(row) + ";");
  }
  void SetEcrRow(int table, int row, const std::string& fields) {
    // An answer starting with E is a refusal, and setting up a row must not be refused.
    ASSERT_NE(store.Answer(1, "W" + std::to_string(table) + ";" + std::to_string(row) + ";" + fields)[0],
              'E');
  }
  void Run(TfrmBaseFrame& page, const std::string& id) {
    ASSERT_NE(page.FindAction(id), nullptr) << id;
    page.FindAction(id)->Execute();
  }
  // The run's error boxes.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < host.messages.size(); ++i)
      if (host.kinds[i] == mkError) errors.push_back(host.messages[i]);
    return errors;
  }

  EcrTableStore store{*FindModelLayout(std::string_view("VX-200W04"))};
  TestFrameHost host;
};

TEST_F(TablesOnSim, OperatorsReadOnlyProgrammedRowsAndWriteClearsTheRest) {
  UseModel("VX-200W04");  // 8 operator rows
  // Rows 3, 4, 6, 7 and 8 get an empty name and password 0, and the read leaves them out, keeping
  // only 1, 2 and 5.
  for (int n : {3, 4, 6, 7, 8}) SetEcrRow(2, n, ";0;");
  TfrmFrameOperators page(host);
  Run(page, "read");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_EQ(RowsOf(page.MemTable),
            (std::vector<std::string>{"1|OPERATOR 1|1", "2|OPERATOR 2|2", "5|OPERATOR 5|5"}));

  page.MemTable.EmptyTable();
  AddRow(page.MemTable, {{"Number", "3"}, {"Name", "ANN"}, {"Password", "1234"}});
  host.answers = {true};
  Run(page, "write");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_EQ(host.messages.back(), "Write operators list to ECR\r\nAre you sure ?");
  // The write goes over all eight rows: row 3 gets the held operator, and every other row is
  // cleared to an empty name and password 0.
  for (int n = 1; n <= 8; ++n)
    EXPECT_EQ(EcrRow(2, n), n == 3 ? "2;3;ANN;1234;" : "2;" + std::to_string(n) + ";;0;");
  // This model has no row 9. Its refusal ends the write without an error box, as the empty Errors
  // above shows.
  EXPECT_NE(host.progress.str().find("Write operator 9"), std::string::npos);  // refused: the end
}

TEST_F(TablesOnSim, DepartmentsWriteOnlyUpTo32AndReadAllRows) {
  UseModel("KL-200");
  TfrmFrameDepartments page(host);
  AddRow(page.MemTable, {{"Row", "1"}, {"DepName", "MILK"}, {"VAT", "1"}});
  AddRow(page.MemTable, {{"Row", "2"}, {"DepName", "BREAD"}, {"VAT", "0"}});
  AddRow(page.MemTable, {{"Row", "40"}, {"DepName", "FAR"}, {"VAT", "3"}});
  host.answers = {true};
  Run(page, "write");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_EQ(EcrRow(16, 1), "16;1;MILK;1;");
  EXPECT_EQ(EcrRow(16, 2), "16;2;BREAD;0;");
  // Row 3 is not in the table, and the ECR keeps its own text there instead of having it cleared.
  EXPECT_EQ(EcrRow(16, 3), "16;3;DEPARTMENT 3;2;");

  host.answers = {true};
  Run(page, "read");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  const auto rows = RowsOf(page.MemTable);
  // The read brings back all 32 rows of the model in place of the three held ones, and row 32
  // holds the ECR's default text.
  ASSERT_EQ(rows.size(), 32u);
  EXPECT_EQ(rows[1], "2|BREAD|0");
  EXPECT_EQ(rows[31], "32|DEPARTMENT 32|2");
}

TEST_F(TablesOnSim, TextLinePagesReadEveryRowAndFillMissingOnes) {
  UseModel("VX-25RS");  // 8 cliche lines, 8 payments, 10 barcode masks

  TfrmFrameCliche cliche(host);
  cliche.Configure(32, 8500, 0);
  Run(cliche, "read");
  ASSERT_EQ(cliche.MemTable.RecordCount(), 8u);
  // At width 32, the first line's 17 characters leave 32 - 17 = 15, which is the last field.
  EXPECT_EQ(RowsOf(cliche.MemTable)[0], "1|TILLHUB DEMO SHOP||15");
  // Record 3 becomes blanks and record 4 is deleted. The write sends a single space for both the
  // blank line and the missing one.
  cliche.MemTable.SetRecNo(3);
  cliche.MemTable.Edit();
  cliche.MemTable.SetString("Text", "   ");
  cliche.MemTable.Post();
  cliche.MemTable.SetRecNo(4);
  cliche.MemTable.Delete();
  host.answers = {true};
  Run(cliche, "write");
  EXPECT_EQ(EcrRow(6, 1), "6;1;TILLHUB DEMO SHOP;");
  EXPECT_EQ(EcrRow(6, 3), "6;3; ;");
  EXPECT_EQ(EcrRow(6, 4), "6;4; ;");

  SetEcrRow(8, 2, ";");  // an empty payment name is still a row
  TfrmFramePayments payments(host);
  Run(payments, "read");
  const auto names = RowsOf(payments.MemTable);
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[0], "1|CASH");
  EXPECT_EQ(names[1], "2|");

  TfrmFrameBarcodeMask masks(host);
  AddRow(masks.MemTable, {{"Line", "1"}, {"Value", "27"}});
  AddRow(masks.MemTable, {{"Line", "3"}, {"Value", "29"}});
  host.answers = {true};
  Run(masks, "write");
  EXPECT_EQ(EcrRow(37, 1), "37;1;27;");
  EXPECT_EQ(EcrRow(37, 2), "37;2;0;");
  EXPECT_EQ(EcrRow(37, 3), "37;3;29;");
  EXPECT_EQ(EcrRow(37, 10), "37;10;0;");
  host.answers = {true};
  Run(masks, "read");
  EXPECT_EQ(masks.MemTable.RecordCount(), 10u);
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(TablesOnSim, DiscountsMissingRowsWrittenAsNotAllowed) {
  UseModel("VX-200W04");  // 5 discount rows, 1 and 2 preset
  TfrmFrameDisconts page(host);
  AddRow(page.MemTable, {{"Row", "1"}, {"Allowed", "1"}, {"Value", "7.5"}});
  host.answers = {true};
  Run(page, "write");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  // 7.5 is written with two decimals, and rows missing from the table are written as not allowed
  // with value 0.00.
  EXPECT_EQ(EcrRow(4, 1), "4;1;1;7.50;");
  EXPECT_EQ(EcrRow(4, 2), "4;2;0;0.00;");
  EXPECT_EQ(EcrRow(4, 5), "4;5;0;0.00;");
  host.answers = {true};
  Run(page, "read");
  EXPECT_EQ(RowsOf(page.MemTable),
            (std::vector<std::string>{"1|1|75000", "2|0|0", "3|0|0", "4|0|0", "5|0|0"}));
}

TEST_F(TablesOnSim, DateAndTimeRoundTrip) {
  UseModel("KL-200");
  store.SetTimeSource([] { return std::time_t(1700000000); });  // the simulated clock stands still
  TfrmFrameSetDateTime page(host);
  page.MemTable.Edit();
  page.MemTable.SetAsText(page.MemTable.FieldIndex("Date"), "05.03.2009");
  page.MemTable.SetAsText(page.MemTable.FieldIndex("Time"), "14:07");
  page.MemTable.Post();
  Run(page, "write");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  // The ECR row holds day, month, two-digit year, hour and minute as separate fields. Seconds are
  // not sent, and they read back as 00.
  EXPECT_EQ(EcrRow(7, 1), "7;1;05;03;09;14;07;");

  page.ClearTable();
  Run(page, "read");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  EXPECT_EQ(page.MemTable.AsString("Date"), "05.03.2009");
  EXPECT_EQ(page.MemTable.AsString("Time"), "14:07:00");

  // An empty row fails before anything is sent; a refused command is shown.
  page.ClearTable();
  Run(page, "write");
  // Errors accumulates over the run: the empty row gives the first error, and the read refused by
  // a model without a clock gives the second.
  EXPECT_EQ(Errors(), std::vector<std::string>{"'' is not a valid integer value"});
  UseModel("VX-200W04");  // no clock
  Run(page, "read");
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Errors().back().rfind("ECR reports \"Error\" in command", 0), 0u) << Errors().back();
}

TEST_F(TablesOnSim, LogoWrittenIntoTable14) {
  UseModel("KL-200");
  TempDir dir;
  TfrmFrameLogo page(host);
  page.SetSettingsFile((dir / "tillprog.ini").string());
  page.Configure(24, 7500, 0);
  TPixelImage picture{8, 3, std::vector<uint32_t>(24, 0xFFFFFFFFu)};
  picture.Pixels[0] = 0xFF000000u;          // line 0: the leftmost dot
  picture.Pixels[2 * 8 + 7] = 0xFF000000u;  // line 2: the eighth dot
  host.picture = picture;
  host.openNames = {(dir / "logo.bmp").string()};
  Run(page, "load-picture");
  host.answers = {true};
  Run(page, "write");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
  // Each table row holds one picture line as 96 hex digits, four dots to a digit, with the
  // leftmost dot as the high bit. So the first dot gives 8 in the first digit, and the eighth dot
  // gives 1 in the second digit, hence 01. Table row n holds picture line n - 1, and the blank
  // line and row 64 are all zeros.
  EXPECT_EQ(EcrRow(14, 1), "14;1;8" + std::string(95, '0') + ";");
  EXPECT_EQ(EcrRow(14, 2), "14;2;" + std::string(96, '0') + ";");
  EXPECT_EQ(EcrRow(14, 3), "14;3;01" + std::string(94, '0') + ";");
  EXPECT_EQ(EcrRow(14, 64), "14;64;" + std::string(96, '0') + ";");
  EXPECT_NE(host.progress.str().find("Write Line: 63 from: 64"), std::string::npos);
}

TEST_F(TablesOnSim, FailuresOtherThanTheTableEndAreShown) {
  UseModel("VX-200W04");
  // With the wrong server password, the refusal appears as one error box naming the request and
  // its code, and the table stays empty.
  host.connection.ServerPassword = "wrong";
  TfrmFrameOperators page(host);
  Run(page, "read");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("Error in COP_REQUEST: 8\r\n", 0), 0u) << Errors()[0];
  EXPECT_NE(Errors()[0].find("refused the password"), std::string::npos) << Errors()[0];
  EXPECT_TRUE(page.MemTable.IsEmpty());

  // A server that is not there: the socket's own text, without the server wording.
  host.connection.ServerPort = FreeTcpPort();
  Run(page, "read");
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Errors().back().find("No connection to ECR Server !"), std::string::npos) << Errors().back();
  EXPECT_NE(Errors().back().find("refused"), std::string::npos) << Errors().back();
  // The message still gives the server address and points to the configuration menu.
  EXPECT_NE(
      Errors().back().find("ECR server: 127.0.0.1:" + std::to_string(host.connection.ServerPort) + "\r\n"),
      std::string::npos)
      << Errors().back();
  EXPECT_NE(Errors().back().find("Configuration > ECR Server"), std::string::npos);
}

}  // namespace
}  // namespace till::test
