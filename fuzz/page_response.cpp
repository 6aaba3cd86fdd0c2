// Every page's response-file loader: the first byte picks a registered page class, the next ones
// the ECR model it is configured for, the code table and the answers to its questions; the rest
// is the response file its "load-response" action is given. A file may be refused only with a
// runtime error (the text the user is shown); whichever way the load ends, the table is back in
// browse mode with rows that read, hold valid UTF-8 texts and survive a save to a page file and
// a load into a new page of the same class.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/code_tables.h"
#include "common/text_encoding.h"
#include "fuzz_folder.h"
#include "fuzz_support.h"
#include "tests/support/test_frame_host.h"
#include "tool/pages/page_catalog.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/ecr_model.h"
#include "tool/shell/frame_class.h"

namespace {

using namespace till;
using namespace till::prog;
using namespace till::fuzz;

// The model the page is configured for: one that lists the class, else the first.
const TEcrModel& ModelFor(const TFrameClass& frameClass, unsigned choice) {
  std::vector<const TEcrModel*> models;
  for (const TEcrModel& m : ModelList()) {
    for (int i = 0; i < m.FrameCount; ++i) {
      if (m.Frames[std::size_t(i)] == frameClass.Name) {
        models.push_back(&m);
        break;
      }
    }
  }
  if (models.empty()) return ModelList().front();
  return *models[choice % models.size()];
}

// Item-line pages hold one row per line; a few dozen lines take the same paths as thousands and
// keep the runs fast.
constexpr int kFuzzItemLines = 40;

std::unique_ptr<TfrmBaseFrame> MakePage(const TFrameClass& frameClass, const TEcrModel& model,
                                        test::TestFrameHost& host) {
  host.itemLines = std::min(model.ItemLines, kFuzzItemLines);
  auto page = frameClass.Create(host);
  page->SetSettingsFile((FuzzFolder() / "tillprog.ini").string());
  page->Configure(model.LineWidth, host.itemLines, 0);
  return page;
}

// Runs the action; false when it refused the file.
bool Load(TFrameAction& action) {
  try {
    action.Execute();
    return true;
  } catch (const std::runtime_error&) {
    return false;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "load-response threw a %s: %s\n", typeid(e).name(), e.what());
    FUZZ_CHECK(!"only runtime errors reach the user");
  }
  return false;
}

// Every row reads; the walk sees as many rows as the table counts.
void CheckRows(MemTable& table) {
  FUZZ_CHECK(table.State() == TableState::Browse);
  std::size_t seen = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    ++seen;
    for (const MemFieldDef& f : table.Fields()) {
      const std::string text = table.AsString(f.Name);
      if (f.Type == FieldType::String) {
        FUZZ_CHECK(IsValidUtf8(text));
        if (f.Size > 0) FUZZ_CHECK(text.size() <= std::size_t(f.Size) * 4);
      }
    }
    FUZZ_CHECK(seen <= table.RecordCount());
  }
  FUZZ_CHECK(seen == table.RecordCount());
}

bool SameFieldNames(const MemTable& a, const MemTable& b) {
  if (a.FieldCount() != b.FieldCount()) return false;
  for (int i = 0; i < a.FieldCount(); ++i) {
    if (a.Fields()[std::size_t(i)].Name != b.Fields()[std::size_t(i)].Name) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const std::vector<const TFrameClass*> classes = [] {
    RegisterAllPages();
    return FrameClasses();
  }();
  Input in(data, size);
  const TFrameClass& frameClass = *classes[in.Byte() % classes.size()];
  const TEcrModel& model = ModelFor(frameClass, in.Byte());
  test::TestFrameHost host;
  host.connection.CodeTableIndex = 1 + int(in.Pick(kCodeTableCount));
  const uint8_t answers = in.Byte();
  for (int i = 0; i < 8; ++i) host.answers.push_back((answers >> i & 1) != 0);
  const bool twice = in.Flag();
  const std::string file = (CleanFuzzFolder() / "response.rsp").string();
  WriteBytes(file, in.Rest());

  auto page = MakePage(frameClass, model, host);
  TFrameAction* action = page->FindAction("load-response");
  if (!action || !action->Execute) return 0;
  MemTable& table = page->MemTable;
  host.openNames = {file, file};
  Load(*action);
  CheckRows(table);
  // Once more over the rows the first load left.
  if (twice) {
    Load(*action);
    CheckRows(table);
  }

  // A refused file leaves a table that still takes a new row.
  const std::size_t rows = table.RecordCount();
  table.Append();
  table.Cancel();
  FUZZ_CHECK(table.RecordCount() == rows);
  FUZZ_CHECK(table.State() == TableState::Browse);

  // What the page holds saves to a page file that loads back into the same rows.
  const char* codePage = CodeTablePcCodePage(host.connection.CodeTableIndex);
  const CsvTableFormat format(codePage ? codePage : "CP1251");
  const std::string saved = format.SaveToText(table);
  auto again = MakePage(frameClass, model, host);
  again->MemTable.EmptyTable();
  try {
    format.LoadFromText(again->MemTable, saved);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the saved page file does not load back: %s\n", frameClass.Name.c_str(),
                 e.what());
    FUZZ_CHECK(!"a loaded table saves to a page file that loads");
  }
  FUZZ_CHECK(again->MemTable.RecordCount() == rows);
  // The register pages take their columns from the response file; a new page has only its key.
  if (!SameFieldNames(again->MemTable, table)) return 0;
  const std::string resaved = format.SaveToText(again->MemTable);
  if (resaved != saved)
    std::fprintf(stderr, "saved:\n%s\nloaded back:\n%s\n", saved.c_str(), resaved.c_str());
  FUZZ_CHECK(resaved == saved);
  return 0;
}
