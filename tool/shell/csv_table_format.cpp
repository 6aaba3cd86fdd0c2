/*
 * Saves a memory table as ';'-separated quoted text under a header line of field names, and loads
 * such text back into the table. Loading decodes the bytes to UTF-8 and picks the delimiter with
 * which the header names known fields. It then maps columns to fields by name and appends one row
 * per record. Along the way it reports missing columns, texts longer than their field, and the
 * source line of each row. CsvReader does the splitting, and PageFileProblem runs the same header
 * matching to vet a file before a load.
 */
#include "tool/shell/csv_table_format.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/file_replace.h"
#include "common/text_encoding.h"
#include "tool/shell/field_text.h"

namespace till::prog {
namespace {

// Embedded quotes are doubled: the value He said "hi" becomes "He said ""hi""". Each pass appends
// up to and including a quote, then adds a second quote.
void AppendQuoted(std::string& out, std::string_view value) {
  out += '"';
  for (std::size_t quote; (quote = value.find('"')) != std::string_view::npos;
       value.remove_prefix(quote + 1)) {
    out.append(value.substr(0, quote + 1));
    out += '"';
  }
  out.append(value);
  out += '"';
}

// Splits the text into records of fields, keeping the line on which each record starts.
class CsvReader {
 public:
  // The default delimiter is ';'.
  explicit CsvReader(std::string_view text, char delimiter = ';') : text_(text), delimiter_(delimiter) {}

  // False at the end of the text. Blank lines are skipped.
  bool Next(std::vector<std::string>& fields, int& line) {
    while (pos_ < text_.size() && IsLineEnd(text_[pos_])) SkipLineEnd();
    // Blank lines are skipped but still counted, so line numbers match the file.
    if (pos_ >= text_.size()) return false;
    line = line_;
    fields.clear();
    while (true) {
      fields.push_back(ReadField(line));
      if (pos_ < text_.size() && text_[pos_] == delimiter_) {
        ++pos_;
        // Only one delimiter at the end of a line is dropped. "a;b;" gives two fields, while "a;;"
        // gives "a" and "".
        if (pos_ >= text_.size() || IsLineEnd(text_[pos_])) break;  // the delimiter that ends the last field
        continue;
      }
      break;
    }
    // The reader stops on a delimiter or a line end, so this consumes the line end that closes the
    // record.
    if (pos_ < text_.size()) SkipLineEnd();
    return true;
  }

 private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

  // CR LF, a lone CR and a lone LF each count as one line.
  void SkipLineEnd() {
    if (text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++line_;
  }

  // A quoted field may span lines; line_ advances for each newline inside it, but errors name
  // recordLine, where the record began. A doubled quote inside the field gives one quote, and the
  // end of the text inside quotes fails.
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
    while (pos_ < text_.size() && text_[pos_] != delimiter_ && !IsLineEnd(text_[pos_]))
      field += text_[pos_++];
    return field;
  }

  std::string_view text_;
  char delimiter_;
  std::size_t pos_ = 0;
  // Lines are counted from 1.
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

// The text of a file as UTF-8, without a byte-order mark.
std::string DecodedText(std::string_view bytes, const std::string& codePage) {
  std::string text = FileTextToUtf8(bytes, codePage.c_str());
  // The UTF-8 byte-order mark is removed after conversion, so it does not stick to the first
  // header name.
  if (std::string_view(text).substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3);
  return text;
}

struct HeaderMatch {
  bool Empty = true;  // no line at all
  char Delimiter = ';';
  std::vector<int> Named;  // the table's fields the first line names
};

// The delimiter with which the first line names some of the table's fields: ';' first, then the
// separators that spreadsheet exports use.
HeaderMatch MatchHeader(const MemTable& table, std::string_view text) {
  HeaderMatch match;
  // The first delimiter whose header names at least one field wins. If none does, the result keeps
  // ';' with nothing named, and empty text returns on the first try with Empty set.
  for (const char delimiter : {';', ',', '\t'}) {
    CsvReader reader(text, delimiter);
    std::vector<std::string> names;
    int line = 0;
    if (!reader.Next(names, line)) return match;
    match.Empty = false;
    for (const std::string& name : names)
      if (const int field = table.FindField(TrimBlanks(name)); field >= 0) match.Named.push_back(field);
    if (!match.Named.empty()) {
      match.Delimiter = delimiter;
      return match;
    }
  }
  return match;
}

std::string FieldFileText(const MemFieldDef& field, const FieldValue& v) {
  // A currency field with Decimals of 0 or more is written with exactly that many decimals; every
  // other value goes through FormatFieldText.
  if (field.Type == FieldType::Currency && field.Decimals >= 0)
    return FormatCurrencyFixed(v.AsNumber(), field.Decimals);
  return FormatFieldText(field.Type, v, '/');
}

}  // namespace

std::string CsvTableFormat::SaveToText(const MemTable& table) const {
  const auto& fields = table.Fields();
  std::string out;
  // The reserve is only an estimate of about 12 bytes per cell.
  out.reserve(64 + table.RecordCount() * fields.size() * 12);
  for (const MemFieldDef& f : fields) {
    AppendQuoted(out, f.Name);
    out += ';';
  }
  out += "\r\n";
  for (Bookmark b : table.Bookmarks()) {
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const FieldValue& v = table.ValueAt(b, int(f));
      // A null value leaves nothing between the delimiters, while an empty text is written as "",
      // so the two stay distinct in the file.
      if (!v.IsNull()) AppendQuoted(out, FieldFileText(fields[f], v));
      out += ';';
    }
    out += "\r\n";
  }
  return out;
}

void CsvTableFormat::SaveToFile(const MemTable& table, const std::string& path) const {
  ReplaceFileContents(path, SaveToText(table));
}

// The table is not emptied here: records are appended after any rows it already holds.
CsvLoadReport CsvTableFormat::LoadFromText(MemTable& table, std::string_view bytes) const {
  const std::string text = DecodedText(bytes, codePage_);
  CsvLoadReport report;
  // The header is read again with the detected delimiter; text with no header line returns an
  // empty report.
  report.Delimiter = MatchHeader(table, text).Delimiter;
  CsvReader reader(text, report.Delimiter);
  std::vector<std::string> record;
  int line = 0;
  if (!reader.Next(record, line)) return report;
  // columnField[c]: the field that column c fills, or -1.
  std::vector<int> columnField;
  for (const std::string& name : record) columnField.push_back(table.FindField(TrimBlanks(name)));
  const int fieldCount = table.FieldCount();
  const auto& fields = table.Fields();
  std::vector<int> fieldColumn(std::size_t(fieldCount), -1);
  for (std::size_t c = 0; c < columnField.size(); ++c)
    if (columnField[c] >= 0) fieldColumn[std::size_t(columnField[c])] = int(c);
  for (int f = 0; f < fieldCount; ++f)
    if (fieldColumn[std::size_t(f)] < 0) report.MissingColumns.push_back(fields[std::size_t(f)].Name);

  while (reader.Next(record, line)) {
    std::string column;  // the field being set, for the error
    try {
      table.Append();
      for (int f = 0; f < fieldCount; ++f) {
        const int c = fieldColumn[std::size_t(f)];
        const MemFieldDef& def = fields[std::size_t(f)];
        column = def.Name;
        // A record shorter than the header leaves the missing fields null, and extra columns are
        // ignored.
        if (c >= 0 && std::size_t(c) < record.size()) {
          const std::string& value = record[std::size_t(c)];
          if (def.Type == FieldType::String && def.Size > 0) {
            // Length is counted in UTF-8 characters and compared with the field Size; an over-long
            // text is only reported here and is still passed to SetAsText.
            const std::size_t length = Utf8Length(value);
            if (length > std::size_t(def.Size)) report.CutTexts.push_back({line, def.Name, length, def.Size});
          }
          table.SetAsText(f, value);
        } else {
          table.SetValue(f, FieldValue());
        }
      }
      // The column name is cleared so that a failure in Post is reported without a column.
      column.clear();
      table.Post();
      report.RowLines.emplace_back(table.GetBookmark(), line);
    } catch (const std::exception& e) {
      // Cancel drops only the half-filled row; rows posted earlier stay in the table. The error
      // carries the record's starting line.
      table.Cancel();
      throw ECsvLoadError(line, e.what(), column);
    }
  }
  return report;
}

std::string CsvTableFormat::ReadFileBytes(const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::string bytes;
  char chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, n);
  if (std::ferror(file.get()))
    throw std::runtime_error("Cannot read file \"" + path + "\". " + std::strerror(errno));
  return bytes;
}

CsvLoadReport CsvTableFormat::LoadFromFile(MemTable& table, const std::string& path) const {
  return LoadFromText(table, ReadFileBytes(path));
}

// An empty result means the file passed these checks.
std::string CsvTableFormat::PageFileProblem(const MemTable& table, std::string_view bytes) const {
  const HeaderMatch match = MatchHeader(table, DecodedText(bytes, codePage_));
  if (match.Empty) return "the file is empty";
  if (match.Named.empty()) return "its first line names none of the page's columns";
  // Without its key a row has no place in the table (and a write would clear the ECR's rows).
  for (const std::string& key : table.IndexFieldNames()) {
    // Every key field must be named in the header, not just one of them.
    if (std::find(match.Named.begin(), match.Named.end(), table.FindField(key)) == match.Named.end())
      return "its first line does not name the page's key column \"" + key + "\"";
  }
  return {};
}

// Unlike SaveToText, the names are not quoted, though each one is followed by ';'.
std::string CsvTableFormat::HeaderText(const MemTable& table) {
  std::string header;
  for (const MemFieldDef& f : table.Fields()) header += f.Name + ';';
  return header;
}

}  // namespace till::prog
