// The page-file CSV loader: any bytes as a page file for a table with a field of every type and
// a primary index. A refused row must be reported as the file's error, nothing else may be
// thrown; what was loaded must save to a text that loads into the same rows.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "fuzz_support.h"
#include "tool/shell/csv_table_format.h"
#include "tool/shell/mem_table.h"

namespace {

void Define(till::prog::MemTable& t) {
  using till::prog::FieldType;
  t.DefineFields({{"Code", FieldType::Integer, 0, true},
                  {"Name", FieldType::String, 20, false},
                  {"Price", FieldType::Currency, 0, false},
                  {"Total", FieldType::LargeInt, 0, false},
                  {"Active", FieldType::Boolean, 0, false},
                  {"Day", FieldType::Date, 0, false},
                  {"At", FieldType::Time, 0, false}});
  t.SetPrimaryIndex("ByCode", {"Code"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace till;
  using namespace till::prog;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CsvTableFormat format("CP1251");
  MemTable table;
  Define(table);
  try {
    format.LoadFromText(table, text);
  } catch (const EncodingError&) {
    // Neither UTF-8 nor text in the code page: the whole file is refused.
    FUZZ_CHECK(table.IsEmpty());
    return 0;
  } catch (const ECsvLoadError&) {
    // The rows before the refused one stay loaded; they are checked below all the same.
    if (table.State() != TableState::Browse) table.Cancel();
  }
  const std::string saved = format.SaveToText(table);
  MemTable again;
  Define(again);
  format.LoadFromText(again, saved);
  FUZZ_CHECK(again.RecordCount() == table.RecordCount());
  FUZZ_CHECK(format.SaveToText(again) == saved);
  return 0;
}
