/*
 * Discount workers. Both open an ECR session that the closer ends on leaving and walk the rows
 * with ForEachEcrRow. Reading appends each discount the ECR returns, posting it through the page's
 * checks. Writing sends every row, taking values from the table where the row exists.
 */
#include "tool/tables/ecr_discounts_thread.h"

#include "tool/tables/page_helpers.h"

namespace till::prog {

void TEcrReadDiscountsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  ForEachEcrRow(*this, [this](int n) {
    SetStatus(FormatNumber("Read discount row %d", n), n, 0);
    const EcrDiscount discount = Commands->ReadDiscount(n);
    Table->Append();
    Table->SetInteger("Row", n);
    Table->SetInteger("Allowed", discount.Allowed);
    // The value is stored as the raw number the ECR returned, in the table's currency units.
    Table->SetValue("Value", FieldValue::Number(discount.Value));
    Table->Post();
  });
}

void TEcrWriteDiscountsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  ForEachEcrRow(*this, [this](int n) {
    SetStatus(FormatNumber("Write discount row %d", n), n, 0);
    if (Table->Locate("Row", FieldValue::Number(n)))
      Commands->WriteDiscount(n, int(Table->AsInteger("Allowed")), Table->AsInteger("Value"));
    else
      Commands->WriteDiscount(n, 0, 0);
  });
}

}  // namespace till::prog
