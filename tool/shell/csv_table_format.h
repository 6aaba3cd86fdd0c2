#pragma once
// The page files: a MemTable as CSV. First line the field names, then one line per row; every
// value in double quotes (a quote inside doubled), a null as nothing, ';' after every field, the
// last one too; CR LF line ends; '.' decimals, dates dd/mm/yyyy, booleans "True"/"False".
// Files are UTF-8; a file that is not valid UTF-8 is read in the given code page.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tool/shell/mem_table.h"

namespace till::prog {

// A row of a file that the table refused; the rows before it stay loaded.
class ECsvLoadError : public std::runtime_error {
 public:
  // column: the field whose value the table refused; empty when the row as a whole was refused.
  ECsvLoadError(int line, const std::string& reason, std::string column = {})
      : std::runtime_error("Line " + std::to_string(line) + ": " + reason),
        line_(line),
        reason_(reason),
        column_(std::move(column)) {}
  int Line() const { return line_; }
  const std::string& Reason() const { return reason_; }
  const std::string& Column() const { return column_; }

 private:
  int line_;
  std::string reason_;
  std::string column_;
};

// A text of the file longer than its field keeps: the table holds its first Kept characters.
struct CsvCutText {
  int Line = 0;
  std::string Column;
  std::size_t Length = 0;
  int Kept = 0;
};

// What a load found beyond the rows: the delimiter the header uses, the page's columns the file
// lacks, texts that were cut, and the file line each loaded row came from.
struct CsvLoadReport {
  char Delimiter = ';';
  std::vector<std::string> MissingColumns;
  std::vector<CsvCutText> CutTexts;
  std::vector<std::pair<Bookmark, int>> RowLines;
};

class CsvTableFormat {
 public:
  explicit CsvTableFormat(std::string codePage = "CP1251") : codePage_(std::move(codePage)) {}

  // The posted rows in index order; a pending edit is the caller's to post first.
  std::string SaveToText(const MemTable& table) const;
  // Replaces the file whole or not at all; EFileWriteError when it cannot.
  void SaveToFile(const MemTable& table, const std::string& path) const;

  // Appends and posts every row, so each passes the table's defaults and checks. Columns are
  // matched to fields by name without regard to case; unknown columns are ignored and fields
  // without a column stay null. A header that names none of the fields with ';' between the
  // names is tried with ',' and with a tab (exports of spreadsheet programs). Throws
  // ECsvLoadError for the first row the table refuses.
  CsvLoadReport LoadFromText(MemTable& table, std::string_view bytes) const;
  CsvLoadReport LoadFromFile(MemTable& table, const std::string& path) const;

  // Why the bytes are no page file of the table: "the file is empty", its first line names none
  // of the table's columns (with any of the delimiters above), or not the columns of the table's
  // key. Empty when they are one.
  std::string PageFileProblem(const MemTable& table, std::string_view bytes) const;
  // The header line the program writes for the table: "Number;Name;Password;".
  static std::string HeaderText(const MemTable& table);
  static std::string ReadFileBytes(const std::string& path);

 private:
  std::string codePage_;
};

}  // namespace till::prog
