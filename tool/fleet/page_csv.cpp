/*
 * Reads a page file in two stages. Records splits the bytes into records of fields with a
 * quote-aware scan. ParsePageCsv drops a UTF-8 byte order mark, takes the first record as the
 * column names, and pads or cuts every later record to that width.
 */
#include "tool/fleet/page_csv.h"

namespace till::prog {
namespace {

// Splits the bytes into records of fields; a quoted value may hold ';', quotes (doubled) and
// line breaks.
std::vector<std::vector<std::string>> Records(std::string_view bytes) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string value;
  bool inQuotes = false, fieldStarted = false;
  int line = 1, quoteLine = 0;
  auto endField = [&] {
    fields.push_back(std::move(value));
    value.clear();
    fieldStarted = false;
  };
  // A field is kept only if it was started or holds text, so the ';' after the last value adds no
  // empty field. For "\"a\";\"b\";\r\n", the ';' after b ends the fields, the '\n' finds nothing
  // pending, and the record is a, b. A blank line gives no record.
  auto endRecord = [&] {
    if (fieldStarted || !value.empty()) endField();
    if (!fields.empty()) records.push_back(std::move(fields));
    fields.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (inQuotes) {
      if (c == '"') {
        // Inside quotes a doubled quote stands for one quote character; a single quote closes the
        // value.
        if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
          value += '"';
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        // Newlines inside quoted values are counted too, so the line in an error message matches
        // the file.
        if (c == '\n') ++line;
        value += c;
      }
      continue;
    }
    switch (c) {
      case '"':
        inQuotes = true;
        fieldStarted = true;
        quoteLine = line;
        break;
      case ';': endField(); break;
      // A '\r' is dropped only outside quotes; inside a quoted value it is kept as part of the
      // text.
      case '\r': break;
      case '\n':
        endRecord();
        ++line;
        break;
      default: value += c; fieldStarted = true;
    }
  }
  // The error names the line where the unclosed quote opened, not the end of the file.
  if (inQuotes) throw std::runtime_error("Line " + std::to_string(quoteLine) + ": a quoted value never ends");
  endRecord();
  return records;
}

}  // namespace

PageRows ParsePageCsv(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  auto records = Records(bytes);
  PageRows page;
  if (records.empty()) return page;
  page.Columns = std::move(records.front());
  for (std::size_t r = 1; r < records.size(); ++r) {
    // Short rows are padded with empty texts and long rows are cut, so every row has one value per
    // column.
    records[r].resize(page.Columns.size());
    page.Rows.push_back(std::move(records[r]));
  }
  return page;
}

}  // namespace till::prog
