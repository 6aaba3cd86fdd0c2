#pragma once
// A small item table like the PLU database page's, for the memory table and CSV tests.
#include <memory>
#include <string>
#include <vector>

#include "tool/shell/mem_table.h"

namespace till::test {
using namespace till::prog;

inline std::unique_ptr<MemTable> MakeItemTable() {
  auto table = std::make_unique<MemTable>(std::vector<MemFieldDef>{
      {"Plu", FieldType::LargeInt, 0, true},
      {"Name", FieldType::String, 22, false},
      {"Prc", FieldType::Currency, 0, false},
      {"Grp", FieldType::Integer, 0, false},
  });
  table->SetPrimaryIndex("mtItemsByPlu", {"Plu"});
  return table;
}

inline void AddItem(MemTable& table, int64_t plu, const std::string& name, int64_t price = 0) {
  table.Append();
  table.SetInteger("Plu", plu);
  table.SetString("Name", name);
  table.SetInteger("Prc", price);
  table.Post();
}

// The key column in the table's order.
inline std::vector<int64_t> Keys(const MemTable& table, const std::string& field = "Plu") {
  std::vector<int64_t> keys;
  const int f = table.FieldIndex(field);
  for (Bookmark b : table.Bookmarks()) keys.push_back(table.ValueAt(b, f).AsNumber());
  return keys;
}

}  // namespace till::test
