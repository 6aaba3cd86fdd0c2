/*
 * Discounts page: a table keyed by row, holding an allowed flag and a currency value, with
 * CheckDiscount run before every post. It reads and writes the ECR through the discount workers.
 * It also produces command files with one W4 line per row and loads response files after checking
 * their table number. Reading from the ECR empties the table once the user agrees; writing returns
 * to the row that was current.
 */
#include "tool/tables/discounts_frame.h"

#include <stdexcept>

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/shell/field_text.h"
#include "tool/tables/ecr_discounts_thread.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr Currency kMaxDiscount = 999900;  // 99.99 %
constexpr const char* kCategory = "Discounts";

// The checks of a row, in the order the user meets their messages.
void CheckDiscount(MemTable& table) {
  // The Allowed and Value checks come before the Row check, so a row with several faults reports
  // the first of them in this order.
  const int64_t allowed = table.AsInteger("Allowed");
  if (allowed < 0 || allowed > 1) throw std::runtime_error("Valid value for Allowed is 0 or 1");
  const Currency value = table.AsInteger("Value");
  // With the bound of 999900, 99.99 passes and 100.00 fails.
  if (value < 0 || value > kMaxDiscount) throw std::runtime_error("Valid discount value is: 0 - 99.99");
  if (table.IsNull("Row")) throw std::runtime_error("Enter value in the field Row!");
}

}  // namespace

TfrmFrameDisconts::TfrmFrameDisconts(IFrameHost& host) : TfrmBaseFrame(host) {
  MemTable.DefineFields({{"Row", FieldType::Integer, 0, true},
                         {"Allowed", FieldType::Integer},
                         {"Value", FieldType::Currency}});
  MemTable.SetPrimaryIndex("mtDiscountsByRow", {"Row"});
  MemTable.BeforePost = CheckDiscount;
  Columns = {Column("Row", "Row"), Column("Allowed", "Allowed"), Column("Value", "Value", 64, false, "0.00")};

  AddAction(EcrAction("read", "Read from ECR", kCategory, [this] { ReadDiscounts(); }));
  AddAction(EcrAction("write", "Write to ECR", kCategory, [this] { WriteDiscounts(); }));
  AddAction(FileAction("make-write-file", "Create a file for writing the discounts into ECR", kCategory,
                       [this] { CreateWriteFile(); }));
  AddAction(FileAction("make-read-file", "Create a file for reading the discounts from ECR", kCategory,
                       [this] { CreateReadFile(); }));
  AddAction(FileAction("load-response", "Load from file", kCategory, [this] { LoadFromFile(); }));
}

void TfrmFrameDisconts::ReadDiscounts() {
  PostPendingEdit(MemTable);
  if (!MemTable.IsEmpty() &&
      !AskYesNo("Reading discounts from ECR will destroy all existing discounts!\r\nAre you sure ?"))
    return;
  MemTable.EmptyTable();
  TEcrReadDiscountsThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, FormatNumber("Read discounts from ECR %d", worker.Connection.EcrLogNo));
  MemTable.First();
}

void TfrmFrameDisconts::WriteDiscounts() {
  PostPendingEdit(MemTable);
  // The current row number is saved before the run so GoBackTo can return to it afterwards; an
  // empty table saves a null value.
  const FieldValue current = MemTable.IsEmpty() ? FieldValue() : MemTable.Value("Row");
  if (!AskYesNo("Write discounts to ECR\r\nAre you sure ?")) return;
  TEcrWriteDiscountsThread worker;
  worker.Connection = Host().Connection();
  worker.Table = &MemTable;
  RunWorker(worker, FormatNumber("Write discounts into ECR %d", worker.Connection.EcrLogNo));
  GoBackTo(MemTable, "Row", current);
}

std::vector<std::string> TfrmFrameDisconts::WriteCommandLines() const {
  const int row = MemTable.FieldIndex("Row"), allowed = MemTable.FieldIndex("Allowed"),
            value = MemTable.FieldIndex("Value");
  std::vector<std::string> lines;
  for (Bookmark b : MemTable.Bookmarks()) {
    // A null value gives an empty field, so row 2, allowed 1 with no value gives "W4;2;1;;".
    // Otherwise FormatCurrency2 writes the value with two decimals.
    const FieldValue& v = MemTable.ValueAt(b, value);
    lines.push_back("W4;" + FormatFieldText(FieldType::Integer, MemTable.ValueAt(b, row)) + ";" +
                    FormatFieldText(FieldType::Integer, MemTable.ValueAt(b, allowed)) + ";" +
                    (v.IsNull() ? std::string() : FormatCurrency2(v.AsNumber())) + ";");
  }
  return lines;
}

void TfrmFrameDisconts::CreateWriteFile() {
  if (!AskCommandFileName()) return;
  WriteFileLines(CommandFileName, WriteCommandLines());
}

void TfrmFrameDisconts::CreateReadFile() {
  if (!AskCommandFileName()) return;
  MakeReadFile(CommandFileName, ".RD");
}

void TfrmFrameDisconts::LoadFromFile() {
  const auto path = AskResponseFile(".RD");
  if (!path) return;
  LoadResponseLines(ReadFileLines(*path));
}

void TfrmFrameDisconts::LoadResponseLines(const std::vector<std::string>& lines) {
  TableLoadScope scope(MemTable, Host());
  // Only the first line's first character is compared with table number 4.
  if (lines.empty() || FirstCharNumber(lines.front()) != GetTableNumber())
    throw std::runtime_error("This file is not for this table!");
  // The line is taken by value so CutField changes a copy; after the cut, row, allowed and value
  // are read from fields 1, 2 and 3.
  for (std::string line : lines) {
    CutField(line, 1);
    MemTable.Append();
    MemTable.SetInteger("Row", FieldIntDef(line, 1, 1));
    MemTable.SetInteger("Allowed", FieldIntDef(line, 2, 1));
    // A value that does not parse as currency is stored as 0 rather than stopping the load.
    MemTable.SetValue("Value", FieldValue::Number(ParseCurrency(GetField(line, 3)).value_or(0)));
    MemTable.Post();
  }
}

}  // namespace till::prog
