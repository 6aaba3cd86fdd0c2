/*
 * Fills in the database items page for table 0: column titles, new-row defaults, the write line
 * built from the current row, the read lines of the selected PLUs and the load of a response file,
 * one MemTable row per line.
 */
#include "tool/plu/plu_database_items_bg_frame.h"

#include "tool/plu/plu_file_rows.h"
#include "tool/plu/plu_item_text.h"

namespace till::prog {

void TfrmFramePluDatabaseItemsBG::Configure(int, int, int) {
  static const char* const titles[] = {"PLU code", "Name",       "VAT",   "Barcode",
                                       "Price",    "Type price", "Stand", "Group"};
  // Titles go to the columns in order; columns past the eighth keep their titles.
  for (std::size_t i = 0; i < Columns.size() && i < std::size(titles); ++i) Columns[i].Title = titles[i];
}

void TfrmFramePluDatabaseItemsBG::SetRowDefaults() {
  MemTable.SetInteger("Vat", 2);
  MemTable.SetInteger("Prc", 0);
  MemTable.SetInteger("PrcType", 1);
  MemTable.SetInteger("Stn", 1);
  MemTable.SetInteger("Grp", 1);
}

std::string TfrmFramePluDatabaseItemsBG::FormatWriteLine() {
  TPluItemFileLine v;
  v.Plu = MemTable.AsString("Plu");
  v.Name = MemTable.AsString("Name");
  v.Vat = MemTable.AsString("Vat");
  v.Bar = MemTable.AsString("Bar");
  // A null price goes out as an empty field, not as a formatted zero.
  v.Price = MemTable.IsNull("Prc") ? std::string() : FormatCurrency2(Int("Prc"));
  v.PrcType = MemTable.AsString("PrcType");
  v.Stn = MemTable.AsString("Stn");
  v.Grp = MemTable.AsString("Grp");
  return PluItemFileWriteLine(v);
}

void TfrmFramePluDatabaseItemsBG::ReadSelectedToFile(const std::string& fileName) {
  WriteFileLines(fileName, SelectedReadLines(MemTable, "Plu"));
}

void TfrmFramePluDatabaseItemsBG::LoadResponseFile(const std::string& fileName) {
  const std::vector<std::string> lines = ReadFileLines(fileName);
  CheckResponseTable(lines);
  // The whole file passes CheckResponseTable before any row is added; lines of only blanks or tabs
  // are skipped.
  for (const std::string& line : lines)
    if (line.find_first_not_of(" \t") != std::string::npos) LoadResponseLine(line);
  MemTable.First();
}

void TfrmFramePluDatabaseItemsBG::LoadResponseLine(const std::string& line) {
  const TPluItem item = ParsePluItemResponseLine(line);
  MemTable.Append();
  try {
    MemTable.SetInteger("Plu", item.Plu);
    PutItem(item);
    MemTable.Post();
  } catch (...) {
    MemTable.Cancel();
    throw;
  }
}

}  // namespace till::prog
