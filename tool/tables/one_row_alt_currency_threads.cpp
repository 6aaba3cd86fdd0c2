#include "tool/tables/one_row_alt_currency_threads.h"

#include "common/fields.h"
#include "common/numbers.h"
#include "tool/tables/one_row_alt_currency_rate.h"
#include "tool/tables/page_helpers.h"

namespace till::prog::frame_table8_kl200 {
namespace {

constexpr std::size_t kMaxRowText = 255;
constexpr int kHeaderTable = 6;
constexpr int kCurrencyCodesLine = 10;

// Stores the value (and, when given, the description) of the field row with this number.
void SetFieldRow(MemTable& table, int fieldNo, const std::string& value,
                 const std::string* description = nullptr) {
  if (!table.Locate("FieldNo", FieldValue::Number(fieldNo))) return;
  table.Edit();
  if (description) table.SetString("Description", *description);
  table.SetString("Value", value);
  table.Post();
}

}  // namespace

void TEcrReadOneRowTableThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  SetStatus(FormatNumber("Read table %d row 1", TableNo));
  const std::string a = Commands->ReadTableRow(TableNo, 1, kMaxRowText);
  SetStatus(FormatNumber("Read table %d row 1", kHeaderTable));
  const std::string b = Commands->ReadTableRow(kHeaderTable, kCurrencyCodesLine, kMaxRowText);

  // Field 1 of the ECR row (total printed in the alternative currency) is stored as a plain
  // number.
  SetFieldRow(*Table, 1, std::to_string(FieldIntDef(a, 1, 0)));
  const int selector = FieldIntDef(a, 2, 0);
  const std::string description = MainCurrencyDescription(AltCurrencyCode(b, selector));
  // Field 2 chooses the main currency's code: 0 takes characters 1-3 of the header line, 1 takes
  // characters 4-6, and any other value leaves the code empty.
  SetFieldRow(*Table, 2, std::to_string(selector), &description);
  SetFieldRow(*Table, 3, FormatAltCurrencyRate(FieldIntDef(a, 3, 0), FieldIntDef(a, 4, 0)));
}

void TEcrWriteOneRowTableThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  SetStatus(FormatNumber("Write table %d row 1", TableNo));
  // The row text is limited by the same kMaxRowText that the read asks for.
  Commands->WriteTableRow(TableNo, 1, Utf8Left(AltCurrencyFieldsText(*Table), kMaxRowText));
}

}  // namespace till::prog::frame_table8_kl200
