/*
 * Runs the alternative-currency page, a single row of three string fields for ECR table 15. A
 * BeforePost hook normalises the rate whenever it is typed, and the table-15 workers do the
 * reading and writing. Command-file lines and response lines convert the rate between its text
 * form and the ECR's point position and digits.
 */
#include "tool/tables/one_row_alt_currency_frame.h"

#include "common/fields.h"
#include "tool/tables/one_row_alt_currency_rate.h"
#include "tool/tables/one_row_alt_currency_threads.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr int kValueSize = 20;
constexpr int kRateFieldNo = 3;

}  // namespace

TfrmFrameTable8KL200::TfrmFrameTable8KL200(IFrameHost& host)
    : TfrmFrameOneRowTable(host, FieldType::String, kValueSize) {
  // The hook runs on every post of the page's table but changes only the rate row: a typed "1.5"
  // is stored as "1.50000".
  MemTable.BeforePost = [](till::prog::MemTable& table) {
    if (table.AsInteger("FieldNo") == kRateFieldNo)
      table.SetString("Value", CheckAltCurrencyRate(table.AsString("Value")));
  };
  Build();
}

void TfrmFrameTable8KL200::FillFields() {
  AddField(1, "Print of total sum in bon in alt. currency", 0, false);
  // The description starts without a currency code; the read worker fills the code in from the
  // receipt header.
  AddField(2, MainCurrencyDescription(""), 0, false);
  AddField(kRateFieldNo, "Rate of the alt. currency", 0, false);
}

TOneRowTexts TfrmFrameTable8KL200::Texts() const {
  return {"Read settings",
          "Create a file for reading the settings",
          "Write settings",
          "Create a file for writing the settings",
          "Read configuration from ECR",
          "Write configuration into ECR"};
}

std::unique_ptr<TEcrTableThread> TfrmFrameTable8KL200::NewReadThread() const {
  return std::make_unique<frame_table8_kl200::TEcrReadOneRowTableThread>();
}

std::unique_ptr<TEcrTableThread> TfrmFrameTable8KL200::NewWriteThread() const {
  return std::make_unique<frame_table8_kl200::TEcrWriteOneRowTableThread>();
}

std::string TfrmFrameTable8KL200::MakeWriteLine() const {
  return "W" + std::to_string(EcrTableNo()) + ";1;" + AltCurrencyFieldsText(MemTable);
}

void TfrmFrameTable8KL200::ApplyResponseLine(const std::string& line) {
  std::string fields = line;
  CutField(fields, 1);
  CutField(fields, 1);
  // Missing or non-numeric fields become 0; rate fields 1 and 150000 give "1.50000".
  const std::string values[] = {std::to_string(FieldIntDef(fields, 1, 0)),
                                std::to_string(FieldIntDef(fields, 2, 0)),
                                FormatAltCurrencyRate(FieldIntDef(fields, 3, 0), FieldIntDef(fields, 4, 0))};
  for (int n = 1; n <= kRateFieldNo; ++n) {
    // A field row that is not in the table is skipped rather than added.
    if (!MemTable.Locate("FieldNo", FieldValue::Number(n))) continue;
    MemTable.Edit();
    MemTable.SetString("Value", values[n - 1]);
    MemTable.Post();
  }
}

}  // namespace till::prog
