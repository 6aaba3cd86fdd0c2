// The one-row configuration and receipt format pages: field lists per class, row texts,
// command files and response loaders.
#include <gtest/gtest.h>

#include "one_row_page_fixture.h"
#include "support/temp_dir.h"
#include "tool/shell/ecr_model.h"

namespace till::test {
using namespace till::prog;
namespace {

// Each frame name starting with TfrmFrameTable must be registered. Character 14, just after that
// prefix, picks the page: 2 is configuration, 5 is receipt format, and any other is alternative
// currency. A name is counted each time a model lists it, 35 in all.
TEST(OneRowTable, EveryOneRowClassOfTheRegistryIsRegistered) {
  int seen = 0;
  for (const TEcrModel& model : ModelList()) {
    for (int i = 0; i < model.FrameCount; ++i) {
      const std::string name(model.Frames[std::size_t(i)]);
      if (name.rfind("TfrmFrameTable", 0) != 0) continue;
      ++seen;
      const TFrameClass* c = FindFrameClass(name);
      ASSERT_NE(c, nullptr) << name;
      const char digit = name[14];
      EXPECT_EQ(c->CliPage, digit == '2'   ? "configuration"
                            : digit == '5' ? "receipt-format"
                                           : "alt-currency")
          << name;
      EXPECT_EQ(c->PageCaption(), digit == '2'   ? "Configuration"
                                  : digit == '5' ? "Receipt format"
                                                 : "Parameters for work with alternative currency")
          << name;
    }
  }
  EXPECT_EQ(seen, 35);
}

// One class's expected shape: table number, response extension, field count, whether function
// numbers are shown, the reserved FieldNos, and one field with its description.
struct ClassCase {
  const char* name;
  int table;
  const char* ext;
  int fields;
  bool functionColumn;
  std::vector<int> reserved;
  int probeField;
  const char* probeDescription;
};

TEST(OneRowTable, ClassesCarryTheirFieldLists) {
  // clang-format off
  const ClassCase cases[] = {
      {"TfrmFrameTable2VX200W04", 1, ".RCF", 9, false, {}, 5, "Cheque payment without change"},
      {"TfrmFrameTable2VX25R04", 1, ".RCF", 9, false, {5, 6}, 4, "Required submit the paid sum of money"},
      {"TfrmFrameTable2VX25NE04", 1, ".RCF", 9, false, {3}, 5, "Function of the key PLC in REG mode"},
      {"TfrmFrameTable2_pTAB", 1, ".RCF", 9, false, {3}, 5, "G1, G2, G3 and G4 key function in registration mode"},
      {"TfrmFrameTable2_KL200", 1, ".RCF", 9, false, {}, 3, "Control of the draver"},
      {"TfrmFrameTable2KL200EXTRA", 1, ".RCF", 20, true, {10, 14, 15, 19}, 20, "Work without password"},
      {"TfrmFrameTable5ORNA41807", 5, ".RR", 8, false, {1}, 2, "Nuber of text rows at the end of receipt"},
      {"TfrmFrameTable5VX25R", 5, ".RR", 8, false, {1, 2}, 5, "Print logo"},
      {"TfrmFrameTable5VX25F04", 5, ".RR", 8, false, {2, 7, 8}, 5, "Enhanced print of electronic journal"},
      {"TfrmFrameTable5KL20G04", 5, ".RR", 8, false, {2, 5, 7, 8}, 1, "Printer contrast"},
      {"TfrmFrameTable5_KL200", 5, ".RR", 8, false, {2, 5}, 8, "Print a departments name on the top of a receipt"},
      {"TfrmFrameTable5_pTAB", 5, ".RR", 8, false, {}, 2, "Permission for work internal barcode reader"},
      {"TfrmFrameTable5VX2000RS", 5, ".RR", 8, true, {3, 5}, 1, "Print logo"},
  };
  // clang-format on
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrameHost host;
    auto page = MakeOneRowPage(c.name, host);
    EXPECT_EQ(page->GetTableNumber(), c.table);
    EXPECT_EQ(page->ResponseFileExt(), c.ext);
    MemTable& t = page->MemTable;
    // Asserting the count stops a wrong field list before the per-row checks run.
    ASSERT_EQ(t.RecordCount(), std::size_t(c.fields));
    std::vector<int> reserved;
    int n = 0;
    // FieldNo runs from 1 to n and every value starts empty. Reserved fields read "Reserved" and
    // have no function number. The other fields have one exactly when the class shows the function
    // column.
    for (t.First(); !t.Eof(); t.Next()) {
      EXPECT_EQ(t.AsInteger("FieldNo"), ++n);
      EXPECT_TRUE(t.IsNull("Value"));
      if (t.AsBoolean("Reserved")) {
        reserved.push_back(n);
        EXPECT_EQ(t.AsString("Description"), "Reserved");
        EXPECT_TRUE(t.IsNull("FunctionNo"));
      } else {
        EXPECT_EQ(t.IsNull("FunctionNo"), !c.functionColumn) << "field " << n;
      }
    }
    EXPECT_EQ(reserved, c.reserved);
    ASSERT_TRUE(t.Locate("FieldNo", FieldValue::Number(c.probeField)));
    EXPECT_EQ(t.AsString("Description"), c.probeDescription);
    // Column 0 holds function numbers and is visible only for classes that have them. Rows can be
    // neither inserted nor deleted.
    ASSERT_EQ(page->Columns.size(), 3u);
    EXPECT_EQ(page->Columns[0].Visible, c.functionColumn);
    EXPECT_FALSE(page->Permissions.AllowInsert);
    EXPECT_FALSE(page->Permissions.AllowDelete);
  }
}

// Function numbers are not field numbers: fields 1 to 9 carry 21 to 29 and field 20 carries 33.
// The reserved fields 10, 14, 15 and 19 have none.
TEST(OneRowTable, FunctionNumbersOfThePlainConfiguration) {
  TestFrameHost host;
  auto page = MakeOneRowPage("TfrmFrameTable2VX25RS", host);
  std::vector<std::string> f;
  for (page->MemTable.First(); !page->MemTable.Eof(); page->MemTable.Next())
    f.push_back(page->MemTable.AsString("FunctionNo"));
  EXPECT_EQ(f, (std::vector<std::string>{"21", "22", "23", "24", "25", "26", "27", "28", "29", "",
                                         "11", "12", "13", "",   "",   "16", "17", "18", "",   "33"}));
}

struct WriteCase {
  const char* name;
  std::vector<std::string> values;
  const char* line;
};

// Reserved fields are sent empty whatever was typed, as fields 5 and 6 of VX25R show. Most classes
// write W<table>;1; before the fields. VX25RS and KL200EXTRA put field 1 right after the table, as
// in W1;1;2;...;9;;11. Typing fewer values than there are fields leaves the rest empty.
TEST(OneRowTable, WriteLinesLeaveReservedFieldsEmpty) {
  const WriteCase cases[] = {
      {"TfrmFrameTable2VX25R", Numbers(1, 9), "W1;1;1;2;3;4;;;7;8;9;"},
      {"TfrmFrameTable2VX200W04", {}, "W1;1;;;;;;;;;;"},
      {"TfrmFrameTable2VX200W04", {"7", "", "3"}, "W1;1;7;;3;;;;;;;"},
      {"TfrmFrameTable2VX25RS", Numbers(1, 20), "W1;1;2;3;4;5;6;7;8;9;;11;12;13;;;16;17;18;;20;"},
      {"TfrmFrameTable5VX200W04", Numbers(1, 8), "W5;1;;2;3;4;5;6;7;8;"},
      {"TfrmFrameTable5KL200EXTRA", Numbers(1, 8), "W5;1;2;;4;;6;7;8;"},
      {"TfrmFrameTable5VX25NE04", Numbers(1, 8), "W5;1;1;;3;4;;6;;;"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrameHost host;
    auto page = MakeOneRowPage(c.name, host);
    SetOneRowValues(*page, c.values);
    EXPECT_EQ(page->MakeWriteLine(), c.line);
  }
}

// The three save dialogs receive the three saveNames in turn. The nullopt cancels the third, so
// cfg_w.txt keeps what the second write put there. A read file holds the response extension, then
// R<table>;0;.
TEST(OneRowTable, CommandFilesThroughTheActions) {
  TempDir dir;
  TestFrameHost host;
  auto page = MakeOneRowPage("TfrmFrameTable2VX25R", host);
  SetOneRowValues(*page, Numbers(1, 9));
  host.saveNames = {(dir / "cfg_r.txt").string(), (dir / "cfg_w.txt").string(), std::nullopt};
  page->FindAction("make-read-file")->Execute();
  page->FindAction("make-write-file")->Execute();
  page->FindAction("make-write-file")->Execute();  // cancelled: nothing written
  EXPECT_EQ(ReadFile(dir / "cfg_r.txt"), ".RCF\r\nR1;0;\r\n");
  EXPECT_EQ(ReadFile(dir / "cfg_w.txt"), "W1;1;1;2;3;4;;;7;8;9;\r\n");

  auto receipt = MakeOneRowPage("TfrmFrameTable5VX25RS", host);
  host.saveNames = {(dir / "rf_r.txt").string()};
  receipt->FindAction("make-read-file")->Execute();
  EXPECT_EQ(ReadFile(dir / "rf_r.txt"), ".RR\r\nR5;0;\r\n");
}

// One response file load: its lines, the values it leaves behind and, when it fails, text the
// error must contain.
struct LoadCase {
  const char* what;
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> values;  // after the load
  const char* error;                // nullptr: the load succeeds
};

// Fields are filled in order after the table and row items. Missing or blank items become 0, and a
// last item without its closing ';' is not taken: the 9 in 1;1; ;;4;9 is dropped. A later line
// replaces the whole row. The plain shape has no row item, so 5;4;3;2; gives 4, 3, 2.
TEST(OneRowTable, ResponseLoader) {
  const std::vector<std::string> none(9, "");
  // clang-format off
  const LoadCase cases[] = {
      {"an ECR answer sets the fields in order", "TfrmFrameTable2VX200W04", {"1;1;3;0;1;1;0;0;1;2;5;"},
       {"3", "0", "1", "1", "0", "0", "1", "2", "5"}, nullptr},
      {"missing fields become 0", "TfrmFrameTable2VX200W04", {"1;1;7;8;"},
       {"7", "8", "0", "0", "0", "0", "0", "0", "0"}, nullptr},
      {"blank fields become 0", "TfrmFrameTable2VX200W04", {"1;1; ;;4;9"},
       {"0", "0", "4", "0", "0", "0", "0", "0", "0"}, nullptr},
      {"a later line overwrites", "TfrmFrameTable2VX200W04", {"1;1;1;1;1;1;1;1;1;1;1;", "1;1;2;"},
       {"2", "0", "0", "0", "0", "0", "0", "0", "0"}, nullptr},
      {"reserved fields take their value too", "TfrmFrameTable2VX25R", {"1;1;1;2;3;4;5;6;7;8;9;"},
       Numbers(1, 9), nullptr},
      {"the plain shape drops only the table number", "TfrmFrameTable5VX25RS", {"5;4;3;2;"},
       {"4", "3", "2", "0", "0", "0", "0", "0"}, nullptr},
      {"a file of another table is refused", "TfrmFrameTable2VX200W04", {"5;1;1;2;3;"}, none,
       "This file is not for this table!"},
      {"a value that is not a number stops the load", "TfrmFrameTable2VX200W04", {"1;1;4;x;6;"},
       {"4", "", "", "", "", "", "", "", ""}, "'x' is not a valid integer value"},
  };
  // clang-format on
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string text;
    for (const auto& line : c.lines) text += line + "\r\n";
    WriteFile(dir / "resp.RCF", text);
    TestFrameHost host;
    auto page = MakeOneRowPage(c.name, host);
    host.openNames = {(dir / "resp.RCF").string()};
    // An error case must throw from Execute. The message need only contain the expected text, and
    // fields set before the failure keep their values.
    if (c.error) {
      try {
        page->FindAction("load-response")->Execute();
        ADD_FAILURE() << "the load did not fail";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
    } else {
      page->FindAction("load-response")->Execute();
    }
    EXPECT_EQ(OneRowValues(*page), c.values);
    ASSERT_EQ(host.openRequests.size(), 1u);
    const std::string ext = page->ResponseFileExt();
    // The open dialog's filter is built from the class's response extension.
    EXPECT_EQ(host.openRequests[0].Filter, "Responce file (*" + ext + ")|*" + ext);
  }
}

// Expected texts: the captions of the four read and write actions, then the page's own read and
// write captions.
struct TextCase {
  const char* name;
  const char* read;
  const char* readFile;
  const char* write;
  const char* writeFile;
  const char* readCaption;
  const char* writeCaption;
};

// Configure gives each action a caption and an identical hint for its class. load-response reads
// "Load from file" for every class, and the column titles are fixed. ReadCaption and WriteCaption
// can differ from the action captions, as for KL20_04.
TEST(OneRowTable, ConfigureGivesEachClassItsTexts) {
  const TextCase cases[] = {
      {"TfrmFrameTable2VX2000R", "Read parameters from ECR", "Read parameters from ECR",
       "Write parameters from ECR", "Write parameters from ECR", "Read parameters from ECR",
       "Write parameters from ECR"},
      {"TfrmFrameTable2KL20_04", "Read settings", "Read settings", "Write settings", "Write settings",
       "Read parameters from ECR", "Write parameters from ECR"},
      {"TfrmFrameTable2_KL200", "Read parameters from ECR",
       "Create a file for reading the configuration from ECR", "Write parameters from ECR",
       "Create a file for writing the configuration into ECR", "Read parameters from ECR",
       "Write parameters from ECR"},
      {"TfrmFrameTable5_KL200", "Read receipt format from ECR",
       "Create a file for reading the receipt format from ECR", "Write receipt format into ECR",
       "Create a file for writing the receipt format into ECR", "Read receipt format from ECR",
       "Write receipt format into ECR"},
      {"TfrmFrameTable5VX25N04", "Read receipt format from ECR", "Read receipt format from ECR",
       "Write receipt format into ECR", "Write receipt format into ECR", "Read receipt format from ECR",
       "Write receipt format into ECR"},
      {"TfrmFrameTable8KL200", "Read settings", "Create a file for reading the settings", "Write settings",
       "Create a file for writing the settings", "Read configuration from ECR",
       "Write configuration into ECR"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFrameHost host;
    auto page = MakeOneRowPage(c.name, host);
    page->Configure(32, 0, 0);
    const std::pair<const char*, const char*> actions[] = {{"read", c.read},
                                                           {"make-read-file", c.readFile},
                                                           {"write", c.write},
                                                           {"make-write-file", c.writeFile},
                                                           {"load-response", "Load from file"}};
    for (const auto& [id, caption] : actions) {
      const TFrameAction* a = page->FindAction(id);
      ASSERT_NE(a, nullptr) << id;
      EXPECT_EQ(a->Caption, caption) << id;
      EXPECT_EQ(a->ShownHint(), caption) << id;
    }
    EXPECT_EQ(page->ReadCaption(), c.readCaption);
    EXPECT_EQ(page->WriteCaption(), c.writeCaption);
    EXPECT_EQ(page->Columns[0].Title, "");
    EXPECT_EQ(page->Columns[1].Title, "Description");
    EXPECT_EQ(page->Columns[2].Title, "Value");
  }
}

// ClearTable rebuilds every field row with its description and an empty value, even after a row
// was deleted. For VX25R all 9 rows come back, and field 1 is again "Logical number".
TEST(OneRowTable, ClearingRefillsTheFieldListWithEmptyValues) {
  TestFrameHost host;
  auto page = MakeOneRowPage("TfrmFrameTable2VX25R", host);
  SetOneRowValues(*page, Numbers(1, 9));
  page->MemTable.First();
  page->MemTable.Delete();  // whatever the CSV load or the user did to the rows
  page->ClearTable();
  EXPECT_EQ(OneRowValues(*page), std::vector<std::string>(9, ""));
  ASSERT_TRUE(page->MemTable.Locate("FieldNo", FieldValue::Number(1)));
  EXPECT_EQ(page->MemTable.AsString("Description"), "Logical number");
}

}  // namespace
}  // namespace till::test
