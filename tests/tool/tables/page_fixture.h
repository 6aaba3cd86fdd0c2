#pragma once
// A page under test: a test host, a folder for its files, and helpers that fill its table, run
// its actions by id and read back the files they write.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_frame_host.h"
#include "tool/shell/base_frame.h"

namespace till::test {
using namespace till::prog;

using RowTexts = std::vector<std::pair<std::string, std::string>>;  // field, text

// Appends and posts one row from field texts.
inline void AddRow(MemTable& table, const RowTexts& row) {
  table.Append();
  for (const auto& [field, text] : row) table.SetAsText(table.FieldIndex(field), text);
  table.Post();
}

// Every row as "a|b|c" over all fields, in index order.
inline std::vector<std::string> RowsOf(const MemTable& table) {
  std::vector<std::string> rows;
  for (Bookmark b : table.Bookmarks()) {
    std::string row;
    for (int f = 0; f < table.FieldCount(); ++f) {
      if (f) row += '|';
      const auto& def = table.Fields()[std::size_t(f)];
      const FieldValue& v = table.ValueAt(b, f);
      row += v.IsNull() ? "" : def.Type == FieldType::String ? v.AsText() : std::to_string(v.AsNumber());
    }
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class PageTest : public ::testing::Test {
 protected:
  void Run(TfrmBaseFrame& page, const std::string& id) {
    TFrameAction* action = page.FindAction(id);
    ASSERT_NE(action, nullptr) << "no action " << id;
    action->Execute();
  }
  // Runs a file-making action into a new file and returns its lines.
  std::vector<std::string> MakeFile(TfrmBaseFrame& page, const std::string& id) {
    const std::string path = (dir / ("f" + std::to_string(++files_) + ".txt")).string();
    host.saveNames.push_back(path);
    Run(page, id);
    return SplitCrLf(ReadFile(path));
  }
  // Writes a response file and loads it through the page's load action.
  void Load(TfrmBaseFrame& page, const std::string& content) {
    const std::string path = (dir / ("r" + std::to_string(++files_) + ".rsp")).string();
    WriteFile(path, content);
    host.openNames.push_back(path);
    Run(page, "load-response");
  }
  // The message of what the call throws; empty when it throws nothing.
  template <class F>
  static std::string ErrorOf(F call) {
    try {
      call();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }

  TempDir dir;
  TestFrameHost host;

 private:
  int files_ = 0;
};

}  // namespace till::test
