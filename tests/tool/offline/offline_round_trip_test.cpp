// Every page of the models that reach their ECR by FTP or SD card, once round the offline path:
// the page writes its command files, the create dialog builds them into a set on a card, the
// simulated ECR executes the set, the response set is imported from the card, and the same page
// loads its response. A page that programs the ECR gets back the rows it wrote; a report page
// gets the ECR's totals.
// The pages first: the memory table's field types must come before the simulator's Currency.
#include "tool/offline/cmd_set_names.h"
#include "tool/offline/create_cmd_file_logic.h"
#include "tool/offline/sd_card.h"
#include "tool/offline/text_lines.h"
#include "tool/shell/ecr_model.h"
#include "tool/shell/frame_class.h"
#include "tool/tables/logo_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "common/fields.h"
#include "sim/ecr_model_layout.h"
#include "sim/ecr_tables.h"
#include "sim/offline_runner.h"
#include "support/temp_dir.h"
#include "support/test_frame_host.h"

namespace till::test {
using namespace till::prog;
using namespace till::sim;
namespace {

constexpr int kEcr = 3;
constexpr int32_t kSerial = 4711;
constexpr int kCodeTable = 1;

// Every row as "a|b|c" over all fields, in index order.
std::vector<std::string> Rows(MemTable& t) {
  std::vector<std::string> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    std::string row;
    for (const auto& f : t.Fields()) row += (row.empty() ? "" : "|") + t.AsString(f.Name);
    rows.push_back(row);
  }
  return rows;
}

// Puts the row with key `key` in edit (appending it when the table has none) and sets the fields.
void SetRow(MemTable& t, const std::string& keyField, int64_t key,
            const std::vector<std::pair<std::string, std::string>>& fields) {
  if (t.Locate(keyField, FieldValue::Number(key))) {
    t.Edit();
  } else {
    t.Append();
    t.SetInteger(keyField, key);
  }
  for (const auto& [name, text] : fields) t.SetAsText(t.FieldIndex(name), text);
  t.Post();
}

// Numbered report rows: `number|total` with the totals given, the others at zero.
std::vector<std::string> NumberRows(int count, const std::map<int, std::string>& rows,
                                    const std::string& zero) {
  std::vector<std::string> out;
  for (int n = 1; n <= count; ++n) {
    const auto it = rows.find(n);
    out.push_back(std::to_string(n) + "|" + (it == rows.end() ? zero : it->second));
  }
  return out;
}

// What a page is given, and what it must load back when that is not its own rows.
struct PageCase {
  std::function<void(TfrmBaseFrame&, const EcrModelLayout&)> fill;
  std::function<std::vector<std::string>(const EcrModelLayout&)> expected;
};

// --- the programming pages ---

void FillOperators(TfrmBaseFrame& p, const EcrModelLayout& ecr) {
  for (int n = 1; n <= ecr.operators; ++n) {
    if (n == 2) continue;  // written as an empty operator, so none comes back
    SetRow(p.MemTable, "Number", n,
           {{"Name", n == 1 ? "АНА" : "OP " + std::to_string(n)}, {"Password", std::to_string(n * 11)}});
  }
}

void FillDepartments(TfrmBaseFrame& p, const EcrModelLayout& ecr) {
  for (int n = 1; n <= ecr.departments; ++n)
    SetRow(p.MemTable, "Row", n,
           {{"DepName", n == 1 ? "ХЛЯБ" : "DEP " + std::to_string(n)}, {"VAT", std::to_string(n % 9)}});
}

void FillCliche(TfrmBaseFrame& p, const EcrModelLayout& ecr) {
  for (int n = 1; n <= ecr.clicheLines; ++n)
    SetRow(p.MemTable, "Line", n,
           {{"Text", n == 1   ? "  МАГАЗИН"
                     : n == 3 ? ""
                              : "LINE " + std::to_string(n)}});
}

void FillDiscounts(TfrmBaseFrame& p, const EcrModelLayout& ecr) {
  for (int n = 1; n <= ecr.discounts; ++n)
    SetRow(p.MemTable, "Row", n,
           {{"Allowed", std::to_string(n % 2)}, {"Value", std::to_string(n * 9) + ".95"}});
}

void FillPayments(TfrmBaseFrame& p, const EcrModelLayout& ecr) {
  for (int n = 1; n <= ecr.payments; ++n)
    SetRow(p.MemTable, "Line", n, {{"Text", n == 2 ? "КАРТА" : "PAY " + std::to_string(n)}});
}

void FillBarcodeMasks(TfrmBaseFrame& p, const EcrModelLayout& ecr) {
  for (int n = 1; n <= ecr.barcodeMasks; ++n)
    SetRow(p.MemTable, "Line", n, {{"Value", std::to_string(20 + n)}});
}

// A value for every field the ECR keeps; a reserved field is never sent, so it comes back as the
// ECR holds it, and a fresh ECR holds 0 there.
void FillOneRow(TfrmBaseFrame& p, const EcrModelLayout&) {
  MemTable& t = p.MemTable;
  for (t.First(); !t.Eof(); t.Next()) {
    const int64_t field = t.AsInteger("FieldNo");
    t.Edit();
    t.SetInteger("Value", t.AsBoolean("Reserved") ? 0 : field == 1 ? kEcr : field * 3 + 1);
    t.Post();
  }
}

void FillAltCurrency(TfrmBaseFrame& p, const EcrModelLayout&) {
  SetRow(p.MemTable, "FieldNo", 1, {{"Value", "1"}});
  SetRow(p.MemTable, "FieldNo", 2, {{"Value", "1"}});
  SetRow(p.MemTable, "FieldNo", 3, {{"Value", "1.95583"}});
}

// Item lines keyed by PLU, with departments: the page holds every line of the ECR.
void FillItemLines(TfrmBaseFrame& p, const EcrModelLayout&) {
  // clang-format off
  SetRow(p.MemTable, "Line", 3, {{"Name", "ХЛЯБ"}, {"Price", "1.20"}, {"Stn", "2"}, {"Department", "5"},
                                 {"VAT", "1"}, {"PrcType", "3"}, {"Bar", "3800000000017"}});
  SetRow(p.MemTable, "Line", 7, {{"Name", "MILK"}, {"Price", "2.50"}, {"Stn", "4"}, {"Department", "32"},
                                 {"VAT", "8"}, {"PrcType", "5"}, {"Bar", "12345678"}});
  SetRow(p.MemTable, "Line", 7500, {{"Name", "LAST"}, {"Price", "999999.99"}, {"Stn", "0"}, {"Department", "0"},
                                    {"VAT", "0"}, {"PrcType", "0"}});
  // clang-format on
}

void FillItemDatabase(TfrmBaseFrame& p, const EcrModelLayout&) {
  // clang-format off
  SetRow(p.MemTable, "Plu", 3, {{"Name", "ХЛЯБ"}, {"Vat", "1"}, {"Bar", "3800000000017"}, {"Prc", "1.20"},
                                {"PrcType", "2"}, {"Stn", "2"}, {"Grp", "5"}});
  SetRow(p.MemTable, "Plu", 4000000000007, {{"Name", "MILK"}, {"Vat", "8"}, {"Prc", "2.50"}, {"PrcType", "0"},
                                            {"Stn", "9"}, {"Grp", "99"}});
  SetRow(p.MemTable, "Plu", 9999999999999999, {{"Name", "LAST"}, {"Vat", "0"}, {"Bar", "12345678"},
                                               {"Prc", "999999.99"}, {"PrcType", "1"}, {"Stn", "0"}, {"Grp", "0"}});
  // clang-format on
}

// --- the report pages: the ECR sold 3.000 of the item at 1.20 (VAT 1, stand 2, group or
// department 5) by operator 2 in two receipts, and 1.500 of the item at 2.50 (VAT 8) by
// operator 1 ---

constexpr const char* kBreadTotal = "3.60";
constexpr const char* kMilkTotal = "3.75";

void Sell(EcrTableStore& store, int64_t bread, int64_t milk) {
  ASSERT_TRUE(store.Sell(kEcr, bread, 2000, 2));
  ASSERT_TRUE(store.Sell(kEcr, bread, 1000, 2));
  ASSERT_TRUE(store.Sell(kEcr, milk, 1500, 1));
}

std::vector<std::string> OperatorRegisters(const EcrModelLayout& ecr) {
  return NumberRows(ecr.operators,
                    {{1, std::string("1|") + kMilkTotal}, {2, std::string("2|") + kBreadTotal}}, "0|0.00");
}

std::vector<std::string> EcrRegisters(const EcrModelLayout&) {
  std::vector<std::string> rows;
  for (int vat = 1; vat <= 8; ++vat) {
    const std::string letter(1, char('A' + vat - 1));
    rows.push_back(std::to_string(vat) + "|" +
                   (vat == 1   ? std::string("3.000|") + kBreadTotal
                    : vat == 8 ? std::string("1.500|") + kMilkTotal
                               : std::string("0.000|0.00")) +
                   "|" + letter);
  }
  return rows;
}

// Report pages keep totals as currency: 3.60 shows as 3.6.
std::vector<std::string> GroupTotals(int count, int milkGroup) {
  return NumberRows(count, {{5, "3.6"}, {milkGroup, kMilkTotal}}, "0");
}

const std::map<std::string, PageCase>& Cases() {
  static const std::map<std::string, PageCase> cases = {
      {"TfrmFramePluTableBG_KL200", {FillItemLines, {}}},
      {"TfrmFramePluDatabaseItemsBG", {FillItemDatabase, {}}},
      {"TfrmFrameOperators", {FillOperators, {}}},
      {"TfrmFrameDepartments", {FillDepartments, {}}},
      {"TfrmFrameCliche", {FillCliche, {}}},
      {"TfrmFrameDisconts", {FillDiscounts, {}}},
      {"TfrmFramePayments", {FillPayments, {}}},
      {"TfrmFrameBarcodeMask", {FillBarcodeMasks, {}}},
      {"TfrmFrameTable2_KL200", {FillOneRow, {}}},
      {"TfrmFrameTable5_KL200", {FillOneRow, {}}},
      {"TfrmFrameTable2KL200EXTRA", {FillOneRow, {}}},
      {"TfrmFrameTable5KL200EXTRA", {FillOneRow, {}}},
      {"TfrmFrameTable8KL200", {FillAltCurrency, {}}},
      {"TfrmFrameSetDateTime", {{}, {}}},
      {"TfrmFrameLogo", {{}, {}}},
      {"TfrmFramePLUTableReport",
       {{},
        [](const EcrModelLayout&) {
          return std::vector<std::string>{"3|3|3.6", "7|1.5|3.75"};
        }}},
      {"TfrmFramePLUDatabaseReport",
       {{},
        [](const EcrModelLayout&) {
          return std::vector<std::string>{"3|3|3.6", "4000000000007|1.5|3.75"};
        }}},
      {"TfrmFrameDepartmestsRepotr", {{}, [](const EcrModelLayout& e) { return GroupTotals(e.groups, 32); }}},
      {"TfrmFrameGrpRep", {{}, [](const EcrModelLayout& e) { return GroupTotals(e.groups, 99); }}},
      {"TfrmFrameStnRep",
       {{},
        [](const EcrModelLayout& e) {
          return NumberRows(e.stands, {{2, "3.6"}, {e.stands, kMilkTotal}}, "0");
        }}},
      {"TfrmFrameOperRegs", {{}, OperatorRegisters}},
      {"TfrmFrameEcrRegs", {{}, EcrRegisters}},
  };
  return cases;
}

class OfflineRoundTrip : public ::testing::Test {
 protected:
  struct Page {
    std::string className;
    std::unique_ptr<TfrmBaseFrame> frame;
    std::filesystem::path writeFile, readFile;
  };

  std::unique_ptr<TfrmBaseFrame> MakePage(const std::string& className, const TEcrModel& model) {
    const TFrameClass* c = FindFrameClass(className);
    if (!c) throw std::runtime_error("no page class " + className);
    auto page = c->Create(host);
    if (auto* logo = dynamic_cast<TfrmFrameLogo*>(page.get()))
      logo->SetSettingsFile((dir.path() / "tillprog.ini").string());
    page->Configure(model.LineWidth, model.ItemLines, 0);
    return page;
  }

  // Runs a file action into `path`; false when the page has no such action.
  bool MakeFile(TfrmBaseFrame& page, const char* id, const std::filesystem::path& path) {
    TFrameAction* action = page.FindAction(id);
    if (!action) return false;
    host.saveNames.push_back(path.string());
    action->Execute();
    EXPECT_TRUE(std::filesystem::exists(path)) << id;
    return true;
  }

  // Builds a set of the kind from the files, saves it on the card and lets the ECR run it.
  void RunSet(CmdSetKind kind, int listPage, const std::vector<std::filesystem::path>& files,
              const std::filesystem::path& card, const TEcrModel& model, EcrTableStore& store) {
    TfmCreateCmdFileLogic dialog({kind, kEcr, std::string(model.Name), model.LineWidth, kCodeTable});
    EXPECT_TRUE(dialog.AddFiles(listPage, files).empty());
    dialog.SetSerial(std::to_string(kSerial));
    dialog.LeaveSerial();
    ASSERT_EQ(dialog.CreateCommandFile(), "");
    std::filesystem::create_directories(card);
    dialog.RecordCommandFile(card);
    OfflineRunner ecr(store, kSerial);
    const OfflineRunResult result = ecr.Run(card);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_FALSE(result.stopped);
  }

  // The response set of a general set, imported from the card into the PC's folder.
  void Import(const std::filesystem::path& card) {
    std::filesystem::create_directories(pc);
    ImportFromSdCard(card / RspFileName(CmdSetKind::General, Serial()), pc, kCodeTable);
  }

  // Where the response to a read file lands on the PC.
  std::filesystem::path ResponseOf(const std::filesystem::path& readFile) const {
    const std::vector<std::string> request = ReadTextLines(readFile);
    const std::string ext = !request.empty() && request[0].rfind('.', 0) == 0 ? request[0] : "";
    return pc / ResponseFileName(readFile.filename().string(), Serial(), ext);
  }

  static std::string Serial() { return PadSerialNumber(std::to_string(kSerial)); }

  // The whole path for the pages of one model.
  void RoundTrip(const std::string& modelName, const std::function<void(EcrTableStore&)>& sell) {
    const TEcrModel& model = EcrModelAt(FindEcrModel(modelName));
    ASSERT_EQ(model.Name, modelName);
    ASSERT_TRUE(model.FtpSdPath);
    const EcrModelLayout& ecr = *FindModelLayout(modelName);
    EcrTableStore store(ecr);
    const auto pages = dir.path() / "pages";
    std::filesystem::create_directories(pages);

    std::vector<Page> made;
    std::vector<std::filesystem::path> writeFiles, readFiles;
    for (int i = 0; i < model.FrameCount; ++i) {
      const std::string className(model.Frames[std::size_t(i)]);
      SCOPED_TRACE(className);
      const auto c = Cases().find(className);
      ASSERT_NE(c, Cases().end()) << "no round trip for page " << className;
      Page p{className, MakePage(className, model), {}, {}};
      if (c->second.fill) c->second.fill(*p.frame, ecr);
      if (className == "TfrmFrameLogo") {
        host.picture = TPixelImage{48, 3, std::vector<uint32_t>(48 * 3, 0xFFFFFFFFu)};
        for (int x = 0; x < 48; x += 3) host.picture->Pixels[std::size_t(48 + x)] = 0xFF000000u;
        host.openNames.push_back((dir.path() / "logo.png").string());
        p.frame->FindAction("load-picture")->Execute();
      }
      const std::string stem = "P" + std::to_string(i + 1);
      if (MakeFile(*p.frame, "make-write-file", pages / (stem + "W.txt")))
        writeFiles.push_back(p.writeFile = pages / (stem + "W.txt"));
      if (MakeFile(*p.frame, "make-read-file", pages / (stem + "R.txt")))
        readFiles.push_back(p.readFile = pages / (stem + "R.txt"));
      made.push_back(std::move(p));
    }
    ASSERT_TRUE(host.messages.empty()) << host.messages.front();

    RunSet(CmdSetKind::Programming, TfmCreateCmdFileLogic::pgProgramming, writeFiles, dir.path() / "card1",
           model, store);
    sell(store);
    RunSet(CmdSetKind::General, TfmCreateCmdFileLogic::pgRead, readFiles, dir.path() / "card2", model, store);
    Import(dir.path() / "card2");

    std::vector<std::string> withoutFiles;
    for (const Page& p : made) {
      SCOPED_TRACE(p.className);
      if (p.readFile.empty()) {
        if (p.writeFile.empty())
          withoutFiles.push_back(p.className);
        else
          ExpectEcrHolds(store, p.writeFile);
        continue;
      }
      const auto response = ResponseOf(p.readFile);
      ASSERT_TRUE(std::filesystem::exists(response));
      auto back = MakePage(p.className, model);
      host.openNames.push_back(response.string());
      back->FindAction("load-response")->Execute();
      const auto& expected = Cases().at(p.className).expected;
      EXPECT_EQ(Rows(back->MemTable), expected ? expected(ecr) : Rows(p.frame->MemTable));
    }
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_EQ(withoutFiles, std::vector<std::string>(modelName == "KL-200" ? 1 : 0, "TfrmFrameSetDateTime"));
  }

  // A page that writes but never loads (the logo): the ECR holds every row the file wrote.
  static void ExpectEcrHolds(EcrTableStore& store, const std::filesystem::path& writeFile) {
    const std::vector<std::string> lines = ReadTextLines(writeFile);
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
      std::string row = line.substr(1);
      const std::string table = GetField(row, 1), number = GetField(row, 2);
      EXPECT_EQ(store.Answer(kEcr, "R" + table + ";" + number + ";"), row);
    }
  }

  TempDir dir;
  TestFrameHost host;
  std::filesystem::path pc = dir.path() / "pc";
};

TEST_F(OfflineRoundTrip, EveryPageOfTheKl200Extra) {
  RoundTrip("KL-200 Extra", [](EcrTableStore& store) { Sell(store, 3, 4000000000007); });
}

TEST_F(OfflineRoundTrip, EveryPageOfTheKl200) {
  RoundTrip("KL-200", [](EcrTableStore& store) { Sell(store, 3, 7); });
}

// The item pages' files for chosen rows: the ECR writes and reads back only those items.
TEST_F(OfflineRoundTrip, SelectedItemsGoAndComeBackAlone) {
  struct Case {
    const char* model;
    const char* page;
    const char* key;
    void (*fill)(TfrmBaseFrame&, const EcrModelLayout&);
  };
  for (const Case& c : {Case{"KL-200 Extra", "TfrmFramePluDatabaseItemsBG", "Plu", FillItemDatabase},
                        Case{"KL-200", "TfrmFramePluTableBG_KL200", "Line", FillItemLines}}) {
    SCOPED_TRACE(c.model);
    const TEcrModel& model = EcrModelAt(FindEcrModel(c.model));
    const EcrModelLayout& ecr = *FindModelLayout(c.model);
    EcrTableStore store(ecr);
    auto page = MakePage(c.page, model);
    c.fill(*page, ecr);
    MemTable& t = page->MemTable;
    ASSERT_TRUE(t.Locate(c.key, FieldValue::Number(3)));
    t.SelectRow(t.GetBookmark());
    const std::size_t at = t.RecNo();
    const std::vector<std::string> selected = {Rows(t)[at - 1]};
    const auto folder = dir.path() / c.model;
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(MakeFile(*page, "make-write-selected-file", folder / "SELW.txt"));
    ASSERT_TRUE(MakeFile(*page, "make-read-selected-file", folder / "SELR.txt"));
    RunSet(CmdSetKind::Programming, TfmCreateCmdFileLogic::pgProgramming, {folder / "SELW.txt"},
           folder / "card1", model, store);
    RunSet(CmdSetKind::General, TfmCreateCmdFileLogic::pgRead, {folder / "SELR.txt"}, folder / "card2", model,
           store);
    Import(folder / "card2");

    auto back = MakePage(c.page, model);
    host.openNames.push_back(ResponseOf(folder / "SELR.txt").string());
    back->FindAction("load-response")->Execute();
    ASSERT_TRUE(back->MemTable.Locate(c.key, FieldValue::Number(3)));
    const std::size_t backAt = back->MemTable.RecNo();
    EXPECT_EQ(std::vector<std::string>{Rows(back->MemTable)[backAt - 1]}, selected);
    // Nothing else was written: the database holds the one item, the other lines are as new.
    if (ecr.items == EcrModelLayout::Items::Database) {
      EXPECT_EQ(back->MemTable.RecordCount(), 1u);
      EXPECT_EQ(store.Answer(kEcr, "R0;4000000000007;"), "E;");
    } else {
      EXPECT_EQ(store.Answer(kEcr, "R0;7;"), "0;7;7;;0.00;0;1;1;2;0;0;;;");
    }
  }
}

}  // namespace
}  // namespace till::test
