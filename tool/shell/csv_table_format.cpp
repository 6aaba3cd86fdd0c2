#include "tool/shell/csv_table_format.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/file_replace.h"
#include "common/text_encoding.h"
#include "tool/shell/field_text.h"

namespace till {
namespace {

void AppendQuoted(std::string& out, std::string_view value) {
  out += '"';
  for (std::size_t quote; (quote = value.find('"')) != std::string_view::npos; value.remove_prefix(quote + 1)) {
    out.append(value.substr(0, quote + 1));
    out += '"';
  }
  out.append(value);
  out += '"';
}

// Splits the text into records of fields, keeping the line on which each record starts.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  // False at the end of the text. Blank lines are skipped.
  bool Next(std::vector<std::string>& fields, int& line) {
    while (pos_ < text_.size() && IsLineEnd(text_[pos_])) SkipLineEnd();
    if (pos_ >= text_.size()) return false;
    line = line_;
    fields.clear();
    while (true) {
      fields.push_back(ReadField(line));
      if (pos_ < text_.size() && text_[pos_] == ';') {
        ++pos_;
        if (pos_ >= text_.size() || IsLineEnd(text_[pos_])) break;  // the ';' that ends the last field
        continue;
      }
      break;
    }
    if (pos_ < text_.size()) SkipLineEnd();
    return true;
  }

 private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

  void SkipLineEnd() {
    if (text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++line_;
  }

  std::string ReadField(int recordLine) {
    std::string field;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      ++pos_;
      while (true) {
        if (pos_ >= text_.size()) throw ECsvLoadError(recordLine, "Unterminated quoted value");
        const char c = text_[pos_++];
        if (c == '"') {
          if (pos_ < text_.size() && text_[pos_] == '"') {
            field += '"';
            ++pos_;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        field += c;
      }
    }
    // Unquoted text, or whatever a foreign file has after the closing quote.
    while (pos_ < text_.size() && text_[pos_] != ';' && !IsLineEnd(text_[pos_])) field += text_[pos_++];
    return field;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string CsvTableFormat::SaveToText(const MemTable& table) const {
  const auto& fields = table.Fields();
  std::string out;
  out.reserve(64 + table.RecordCount() * fields.size() * 12);
  for (const MemFieldDef& f : fields) {
    AppendQuoted(out, f.Name);
    out += ';';
  }
  out += "\r\n";
  for (Bookmark b : table.Bookmarks()) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const FieldValue& v = table.ValueAt(b, int(f));
      if (!v.IsNull()) AppendQuoted(out, FormatFieldText(fields[f].Type, v, '/'));
      out += ';';
    }
    out += "\r\n";
  }
  return out;
}

void CsvTableFormat::SaveToFile(const MemTable& table, const std::string& path) const {
  ReplaceFileContents(path, SaveToText(table));
}

void CsvTableFormat::LoadFromText(MemTable& table, std::string_view bytes) const {
  std::string text = FileTextToUtf8(bytes, codePage_.c_str());
  std::string_view rest(text);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  CsvReader reader(rest);
  std::vector<std::string> record;
  int line = 0;
  if (!reader.Next(record, line)) return;
  // columnField[c]: the field that column c fills, or -1.
  std::vector<int> columnField;
  for (const std::string& name : record) columnField.push_back(table.FindField(TrimBlanks(name)));
  const int fieldCount = table.FieldCount();
  std::vector<int> fieldColumn(std::size_t(fieldCount), -1);
  for (std::size_t c = 0; c < columnField.size(); ++c)
    if (columnField[c] >= 0) fieldColumn[std::size_t(columnField[c])] = int(c);

  while (reader.Next(record, line)) {
    std::string column;  // the field being set, for the error
    try {
      table.Append();
      for (int f = 0; f < fieldCount; ++f) {
        const int c = fieldColumn[std::size_t(f)];
        column = table.Fields()[std::size_t(f)].Name;
        if (c >= 0 && std::size_t(c) < record.size())
          table.SetAsText(f, record[std::size_t(c)]);
        else
          table.SetValue(f, FieldValue());
      }
      column.clear();
      table.Post();
    } catch (const std::exception& e) {
      table.Cancel();
      throw ECsvLoadError(line, e.what(), column);
    }
  }
}

void CsvTableFormat::LoadFromFile(MemTable& table, const std::string& path) const {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::string bytes;
  char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, n);
  if (std::ferror(file.get()))
    throw std::runtime_error("Cannot read file \"" + path + "\". " + std::strerror(errno));
  file.reset();
  LoadFromText(table, bytes);
}

}  // namespace till
