// The item pages against a simulated ECR through a real tillhubd.
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <optional>

#include "integration/hub_fixture.h"
#include "plu_page_fixture.h"
#include "sim/ecr_tables.h"
#include "tool/plu/plu_database_items_frame.h"
#include "tool/plu/plu_table_frame.h"
#include "tool/shell/csv_table_format.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

// Fixture whose simulated ECR answers through one handler. The handler logs every command block,
// lets an optional override answer first, and otherwise passes the block to an EcrTableStore that
// acts as the ECR's tables.
class PluHub : public HubOnSimLine {
 protected:
  void SetUp() override {
    HubOnSimLine::SetUp();
    // The lock guards blocks and override, which the test thread also reads and sets. The override
    // is copied under the lock and called outside it, so a slow or silent override holds nothing.
    sim.SetCommandHandler([this](int ecr, const std::string& block) -> std::optional<std::string> {
      std::function<std::optional<std::string>(const std::string&)> special;
      {
        std::lock_guard guard(lock);
        blocks.push_back(block);
        special = override;
      }
      if (special) {
        // The override returns "<silent>" to make the ECR send no answer at all. When it returns
        // nullopt, the block falls through to the store.
        if (auto answer = special(block)) return *answer == "<silent>" ? std::nullopt : answer;
      }
      return store.Answer(ecr, block);
    });
    // The page connects to the hub under test as ECR logical number 1. This is the same number
    // that UseModel and Ecr use on the store.
    host.connection.ServerPort = port;
    host.connection.EcrLogNo = 1;
  }

  // The name must be one FindModelLayout knows; its result is dereferenced as it stands.
  void UseModel(const char* name) { store.SetModel(1, *FindModelLayout(name)); }
  // Talks to the store directly, bypassing the hub and the handler, so set-up writes and checks
  // never show up in Blocks().
  std::string Ecr(const std::string& block) { return store.Answer(1, block); }
  // Returns a copy taken under the lock.
  std::vector<std::string> Blocks() {
    std::lock_guard guard(lock);
    return blocks;
  }
  void Override(std::function<std::optional<std::string>(const std::string&)> f) {
    std::lock_guard guard(lock);
    override = std::move(f);
  }
  // Messages other than the questions answered.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < host.messages.size(); ++i)
      if (host.kinds[i] == mkError) out.push_back(host.messages[i]);
    return out;
  }

  // Starts as a VX-25R until a test calls UseModel.
  EcrTableStore store{*FindModelLayout("VX-25R")};
  TestFrameHost host;
  std::mutex lock;
  std::vector<std::string> blocks;
  std::function<std::optional<std::string>(const std::string&)> override;
};

// Moves the cursor to the row with this Line. If there is none, the test fails with the line
// number, and the ASSERT returns only from this helper.
void Line(MemTable& t, int64_t line) { ASSERT_TRUE(t.Locate("Line", FieldValue::Number(line))) << line; }

TEST_F(PluHub, ReadsAllLinesOfA2500LineModel) {
  UseModel("VX-25R");
  // Fields are line, PLU, name, price, then Stn 2, Grp 3, VAT 4, PrcType 1, with the barcode split
  // in two. 38001 and 23456789 are joined into 3800123456789, and the price 1.25 reads back as
  // 12500.
  ASSERT_EQ(Ecr("W0;5;55;APPLE;1.25;0;2;3;4;1;0;38001;23456789;"), "0;5;");
  ASSERT_EQ(Ecr("W0;2500;9999;LAST;999999.99;0;9;99;8;1;0;0;12345;"), "0;2500;");
  auto page = MakePage(host, "TfrmFramePluTableBG", 2500);
  MemTable& t = page->MemTable;
  // Empty lines are nothing to lose: no question.
  page->FindAction("read")->Execute();
  EXPECT_TRUE(host.messages.empty()) << host.messages.front();
  EXPECT_EQ(t.RecordCount(), 2500u);
  Line(t, 5);
  EXPECT_EQ(t.AsInteger("PLU"), 55);
  EXPECT_EQ(t.AsString("Name"), "APPLE");
  // 1.25 in units of 1/10000.
  EXPECT_EQ(t.AsInteger("Price"), 12500);
  EXPECT_EQ(t.AsInteger("Stn"), 2);
  EXPECT_EQ(t.AsInteger("Grp"), 3);
  EXPECT_EQ(t.AsInteger("VAT"), 4);
  EXPECT_EQ(t.AsInteger("PrcType"), 1);
  EXPECT_EQ(t.AsString("Bar"), "3800123456789");
  Line(t, 2500);
  EXPECT_EQ(t.AsString("Name"), "LAST");
  EXPECT_EQ(t.AsInteger("Price"), 9999999900);
  // The two barcode parts 0 and 12345 come back as 00000 and 00012345, padded to five and eight
  // digits, giving thirteen in all.
  EXPECT_EQ(t.AsString("Bar"), "0000000012345");
  Line(t, 4);
  EXPECT_TRUE(t.IsNull("PLU"));
  EXPECT_TRUE(t.IsNull("Bar"));
  EXPECT_EQ(t.RecNo(), 4u);
  t.First();
  EXPECT_EQ(t.AsInteger("Line"), 1);
  const std::string progress = host.progress.str();
  EXPECT_NE(progress.find("Read ALL item lines from ECR 1\n"), std::string::npos) << progress;
  EXPECT_NE(progress.find("\rRead item line 2500 of 2500 "), std::string::npos);
  EXPECT_NE(progress.find("\nRead 2500 item lines from ECR 1 in "), std::string::npos);
  // One R block per line, from R0;1; up to R0;2500;.
  const auto sent = Blocks();
  ASSERT_EQ(sent.size(), 2500u);
  EXPECT_EQ(sent.front(), "R0;1;");
  EXPECT_EQ(sent.back(), "R0;2500;");

  // Now the lines hold items: the read asks first, and No reads nothing.
  host.answers = {false};
  page->FindAction("read")->Execute();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages.front(),
            "Reading ALL items from ECR will destroy existing item lines!\r\nAre you sure ?");
  // No sends nothing: the block count stays at the 2500 of the first read.
  EXPECT_EQ(Blocks().size(), 2500u);
  EXPECT_TRUE(Errors().empty());
}

// Rows that differ in every field, a 13- and a 5-digit barcode, empty lines between them.
void FillSample(MemTable& t, bool departments) {
  struct Row {
    int64_t line, plu;
    const char* name;
    int64_t price;
    int stn, grp, vat, type;
    const char* bar;
  };
  const Row rows[] = {
      {1, 101, "MILK 1L", 12500, 1, 2, 1, 0, "3800123456789"},
      {2, 102, "BREAD", 9999999900, 3, 7, 8, 1, "12345"},
      {5, 105, "SALT", 0, 0, 0, 0, 0, ""},
      {6, 106, "A", 100, 2, 4, 2, 1, "1234567890"},
  };
  // Pages with departments key rows by PLU, so each row's PLU is its line and the group value goes
  // to Department.
  for (const auto& r : rows) {
    Line(t, r.line);
    t.Edit();
    t.SetInteger("PLU", departments ? r.line : r.plu);
    t.SetString("Name", r.name);
    t.SetInteger("Price", r.price);
    t.SetInteger("Stn", r.stn);
    t.SetInteger(departments ? "Department" : "Grp", r.grp);
    t.SetInteger("VAT", r.vat);
    t.SetInteger("PrcType", r.type);
    t.SetString("Bar", r.bar);
    t.Post();
  }
}

TEST_F(PluHub, WriteAllAndReadBackGivesTheSameLines) {
  struct Case {
    const char* model;
    const char* pageClass;
    bool departments;
  };
  // One model without and one with departments; each fills an 8-line page, writes it, and reads it
  // back into a second page.
  for (const Case& c :
       {Case{"VX-25R", "TfrmFramePluTableBG", false}, Case{"KL-20H", "TfrmFramePluTableBG_KL20H", true}}) {
    SCOPED_TRACE(c.model);
    UseModel(c.model);
    auto written = MakePage(host, c.pageClass, 8);
    FillSample(written->MemTable, c.departments);
    // Yes to the write-all question.
    host.answers = {true};
    written->FindAction("write")->Execute();
    ASSERT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(Ecr("R0;3;"),
              c.departments ? "0;3;3; ;0.00;0;1;0;2;0;0;0;0;" : "0;3;0; ;0.00;0;1;1;2;0;0;0;0;");

    auto read = MakePage(host, c.pageClass, 8);
    host.answers = {true};
    read->FindAction("read")->Execute();
    ASSERT_TRUE(Errors().empty()) << Errors().front();
    // A 5-digit barcode comes back with eight zeros in front.
    Line(written->MemTable, 2);
    written->MemTable.Edit();
    written->MemTable.SetString("Bar", "0000000012345");
    written->MemTable.Post();
    // The 10-digit barcode 1234567890 likewise comes back padded to 0001234567890.
    Line(written->MemTable, 6);
    written->MemTable.Edit();
    written->MemTable.SetString("Bar", "0001234567890");
    written->MemTable.Post();
    // Comparing the CSV text of both tables compares every field of every row.
    CsvTableFormat csv;
    EXPECT_EQ(csv.SaveToText(read->MemTable), csv.SaveToText(written->MemTable));
  }
}

TEST_F(PluHub, AWriteIntoAnEcrOfAnotherModelIsRefusedBeforeAnyLineGoes) {
  struct Case {
    const char* ecrModel;  // what the ECR really is
    int lines;             // the page's lines
    const char* why;
  };
  const Case cases[] = {
      {"VX-25R", 3000, "it has no item line 3000"},  // fewer lines than the chosen model
      {"VX-25RS", 8, "it has no item line 1"},       // an item database, no item lines
  };
  // The configured model is KL-200 while the store plays another model, so the pre-write check
  // must notice the mismatch.
  host.connection.ModelName = "KL-200";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ecrModel);
    UseModel(c.ecrModel);
    auto page = MakePage(host, "TfrmFramePluTableBG", c.lines);
    FillSample(page->MemTable, false);
    const std::size_t before = Blocks().size();
    host.answers = {true};
    page->FindAction("write")->Execute();
    ASSERT_EQ(Errors().size(), 1u);
    // The reason inside the message names the first line the check could not read on that ECR.
    EXPECT_EQ(Errors()[0], std::string("The ECR at logical number 1 does not look like a KL-200: ") + c.why +
                               ".\r\nNothing was written. Check Configuration > ECR model and ECR Log. No.");
    // The check's reads may have gone out, but no block after the count taken before the write is
    // a W block.
    for (std::size_t i = before; i < Blocks().size(); ++i) EXPECT_NE(Blocks()[i].front(), 'W') << Blocks()[i];
    // Both lists are cleared together to keep them parallel for Errors().
    host.messages.clear();
    host.kinds.clear();
  }
  // The right model: the check reads the first and the last line, then the lines go.
  UseModel("VX-25R");
  auto page = MakePage(host, "TfrmFramePluTableBG", 8);
  FillSample(page->MemTable, false);
  const std::size_t before = Blocks().size();
  host.answers = {true};
  page->FindAction("write")->Execute();
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  const auto sent = Blocks();
  ASSERT_GE(sent.size(), before + 3);
  EXPECT_EQ(sent[before], "R0;1;");
  EXPECT_EQ(sent[before + 1], "R0;8;");
  EXPECT_EQ(sent[before + 2].rfind("W0;1;", 0), 0u) << sent[before + 2];
}

// The VX-20 page keeps line, name, price and VAT only.
TEST_F(PluHub, ReducedPagesSendLineNamePriceAndVatOnly) {
  UseModel("VX-20");
  auto page = MakePage(host, "TfrmFramePluTableVX20", 0);
  MemTable& t = page->MemTable;
  Line(t, 5);
  t.Edit();
  t.SetString("Name", "JUICE");
  t.SetInteger("Price", 12500);
  t.SetInteger("VAT", 3);
  // PLU, Stn and barcode are set here, yet the write block below carries 0 in their places.
  t.SetInteger("PLU", 77);
  t.SetInteger("Stn", 4);
  t.SetString("Bar", "3800123456789");
  t.Post();
  t.SelectRow(t.GetBookmark());
  host.answers = {true};
  page->FindAction("write-selected")->Execute();
  EXPECT_EQ(host.messages.front(), "Write selected items to ECR\r\nAre you sure ?");
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  // The check of the ECR reads the first and the last line of the job; then the one write.
  EXPECT_EQ(Blocks(), (std::vector<std::string>{"R0;1;", "R0;5;", "W0;5;0;JUICE;1.25;0;0;0;3;0;0;0;0;"}));
}

TEST_F(PluHub, AnEcrAnsweringVat9StopsTheReadWithTheVatMessage) {
  UseModel("VX-25R");
  for (int line : {3, 6})
    Ecr("W0;" + std::to_string(line) + ";" + std::to_string(line) + ";LINE" + std::to_string(line) +
        ";1.00;0;1;1;2;0;0;0;0;");
  Override([](const std::string& block) -> std::optional<std::string> {
    if (block == "R0;5;") return std::string("0;5;5;BAD;1.00;0;1;1;9;0;0;0;0;");
    return std::nullopt;
  });
  auto page = MakePage(host, "TfrmFramePluTableBG", 10);
  MemTable& t = page->MemTable;
  host.answers = {true};
  page->FindAction("read")->Execute();
  // The read stops with the range message as its only error, and the table is back in browse, not
  // stuck in edit.
  EXPECT_EQ(Errors(), std::vector<std::string>{"Valid VAT is: 0 - 8"});
  EXPECT_EQ(t.State(), TableState::Browse);
  Line(t, 3);
  EXPECT_EQ(t.AsString("Name"), "LINE3");
  Line(t, 5);
  EXPECT_TRUE(t.IsNull("Name"));
  Line(t, 6);
  EXPECT_TRUE(t.IsNull("Name"));
  EXPECT_EQ(Blocks().back(), "R0;5;");
}

TEST_F(PluHub, CancelInTheMiddleKeepsTheRowsRead) {
  UseModel("VX-25R");
  for (int line = 1; line <= 8; ++line)
    Ecr("W0;" + std::to_string(line) + ";" + std::to_string(line) + ";LINE" + std::to_string(line) +
        ";1.00;0;1;1;2;0;0;0;0;");
  // At line 6 the user presses Ctrl+C once, and the ECR never answers that line: the run waits
  // for the row in flight only as long as its grace allows, then breaks it off.
  auto pressed = std::make_shared<std::atomic<bool>>(false);
  // exchange makes SIGINT go up only once, even if R0;6; is sent again. The silent answer leaves
  // that row in flight.
  Override([pressed](const std::string& block) -> std::optional<std::string> {
    if (block == "R0;6;") {
      if (!pressed->exchange(true)) std::raise(SIGINT);
      return std::string("<silent>");
    }
    return std::nullopt;
  });
  // How long the run waits for the row in flight after the cancel; this assumes the host's runner
  // is a TerminalProgressRunner.
  static_cast<TerminalProgressRunner&>(host.Runner()).StopGrace = std::chrono::milliseconds(300);
  auto page = MakePage(host, "TfrmFramePluTableBG", 10);
  MemTable& t = page->MemTable;
  host.answers = {true};
  // Under 6000 ms shows the run broke off after its grace instead of waiting for the server's
  // time-out.
  const int64_t start = TickMs();
  page->FindAction("read")->Execute();
  EXPECT_LT(TickMs() - start, 6000) << "the cancel waited for the server's time-out";
  // A cancel is not reported as an error.
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  for (int line = 1; line <= 5; ++line) {
    Line(t, line);
    EXPECT_EQ(t.AsString("Name"), "LINE" + std::to_string(line));
  }
  Line(t, 6);
  EXPECT_TRUE(t.IsNull("Name"));
  EXPECT_EQ(t.State(), TableState::Browse);
}

TEST_F(PluHub, DatabaseWalkSkipsGapsAndBlankNamesThenDeletes) {
  UseModel("VX-25RS");
  ASSERT_EQ(Ecr("W0;3;TEA;1;3800123456789;0.50;2;3;4;;"), "0;3;");
  // PLU 4 has a single-space name, so the walk skips it.
  ASSERT_EQ(Ecr("W0;4; ;2;;1.00;1;1;1;;"), "0;4;");
  ASSERT_EQ(Ecr("W0;10;COFFEE;2;;1.00;1;1;1;;"), "0;10;");
  ASSERT_EQ(Ecr("W0;1234567890123456;BIG;2;;9.99;1;1;1;;"), "0;1234567890123456;");
  auto page = MakePage(host, "TfrmFramePluDatabaseItemsBG", 0);
  MemTable& t = page->MemTable;
  page->FindAction("read")->Execute();
  EXPECT_TRUE(host.messages.empty()) << "an empty table is read without a question";
  ASSERT_EQ(t.RecordCount(), 3u);
  EXPECT_EQ(Blocks(),
            (std::vector<std::string>{"I0;1;", "I0;4;", "I0;5;", "I0;11;", "I0;1234567890123457;"}));
  ASSERT_TRUE(t.Locate("Plu", FieldValue::Number(3)));
  EXPECT_EQ(t.AsString("Name"), "TEA");
  EXPECT_EQ(t.AsString("Bar"), "3800123456789");
  EXPECT_EQ(t.AsInteger("Prc"), 5000);
  EXPECT_EQ(t.AsInteger("PrcType"), 2);
  EXPECT_EQ(t.AsInteger("Stn"), 3);
  EXPECT_EQ(t.AsInteger("Grp"), 4);
  EXPECT_FALSE(t.Locate("Plu", FieldValue::Number(4)));
  EXPECT_TRUE(t.Locate("Plu", FieldValue::Number(1234567890123456)));
  const std::string progress = host.progress.str();
  EXPECT_NE(progress.find("Read ALL items from ECR 1\n"), std::string::npos);
  // The progress count covers kept items only: 3 is shown, 4 never.
  EXPECT_NE(progress.find("\rRead items 3 "), std::string::npos);
  EXPECT_EQ(progress.find("Read items 4"), std::string::npos);

  // Change one item and write it alone (no selection: the current item).
  t.Locate("Plu", FieldValue::Number(10));
  t.Edit();
  t.SetInteger("Prc", 25000);
  t.Post();
  host.answers = {true};
  page->FindAction("write-selected")->Execute();
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(Ecr("I0;10;"), "0;10;COFFEE;2;;2.50;1;1;1;");

  // Delete two selected items: gone from the ECR and from the table.
  for (int64_t plu : {3, 10}) {
    t.Locate("Plu", FieldValue::Number(plu));
    t.SelectRow(t.GetBookmark());
  }
  host.answers = {true};
  page->FindAction("delete-selected")->Execute();
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(host.messages.back(), "Delete selected items from ECR\r\nAre you sure ?");
  EXPECT_EQ(t.RecordCount(), 1u);
  // The deleted rows leave the table and the selection is emptied.
  EXPECT_EQ(t.SelectedCount(), 0u);
  // With 3 and 10 gone, the first item from PLU 1 is the blank 4, and from 5 it is the 16-digit
  // one.
  EXPECT_EQ(Ecr("I0;1;"), "0;4; ;2;;1.00;1;1;1;");
  EXPECT_EQ(Ecr("I0;5;"), "0;1234567890123456;BIG;2;;9.99;1;1;1;");

  // Delete all: clear turnover, delete all; the page keeps its rows.
  host.answers = {true};
  page->FindAction("delete-all")->Execute();
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  const auto sent = Blocks();
  ASSERT_GE(sent.size(), 2u);
  // The last two blocks are B and then Z. After that the store has no item, answering D;, while
  // the page still holds its one row.
  EXPECT_EQ(sent[sent.size() - 2], "B");
  EXPECT_EQ(sent.back(), "Z");
  EXPECT_EQ(Ecr("I0;1;"), "D;");
  EXPECT_EQ(t.RecordCount(), 1u);
}

}  // namespace
}  // namespace till::test
