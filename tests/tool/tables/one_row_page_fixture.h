#pragma once
// Creating a one-row page by its registered class name, and setting and reading its values.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/test_frame_host.h"
#include "tool/shell/frame_class.h"
#include "tool/tables/one_row_table_frame.h"

namespace till::test {
using namespace till::prog;

inline std::unique_ptr<TfrmFrameOneRowTable> MakeOneRowPage(const std::string& className, IFrameHost& host) {
  const TFrameClass* frameClass = FindFrameClass(className);
  if (!frameClass) throw std::runtime_error("no page class " + className);
  std::unique_ptr<TfrmBaseFrame> frame = frameClass->Create(host);
  auto* page = dynamic_cast<TfrmFrameOneRowTable*>(frame.get());
  if (!page) throw std::runtime_error(className + " is not a one-row page");
  frame.release();
  return std::unique_ptr<TfrmFrameOneRowTable>(page);
}

// Value texts in FieldNo order.
inline std::vector<std::string> OneRowValues(TfrmFrameOneRowTable& page) {
  std::vector<std::string> values;
  for (page.MemTable.First(); !page.MemTable.Eof(); page.MemTable.Next())
    values.push_back(page.MemTable.AsString("Value"));
  return values;
}

// Types the values into the rows 1, 2, ... as the grid would.
inline void SetOneRowValues(TfrmFrameOneRowTable& page, const std::vector<std::string>& values) {
  MemTable& t = page.MemTable;
  for (std::size_t i = 0; i < values.size(); ++i) {
    ASSERT_TRUE(t.Locate("FieldNo", FieldValue::Number(int64_t(i + 1)))) << "no field " << i + 1;
    t.Edit();
    t.SetAsText(t.FieldIndex("Value"), values[i]);
    t.Post();
  }
}

inline std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> v;
  for (int n = from; n <= to; ++n) v.push_back(std::to_string(n));
  return v;
}

}  // namespace till::test
