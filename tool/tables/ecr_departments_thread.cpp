/*
 * Department workers. Both open an ECR session, which the closer ends when DoWork leaves, and walk
 * the ECR rows with ForEachEcrRow. Reading appends one table row per department answered. Writing
 * sends only the numbers up to kLastRow that the table holds.
 */
#include "tool/tables/ecr_departments_thread.h"

#include "tool/tables/page_helpers.h"

namespace till::prog {

void TEcrReadDepartmentsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  ForEachEcrRow(*this, [this](int n) {
    // The total is 0 while reading because the row count is not known in advance; the write loop
    // passes kLastRow.
    SetStatus(FormatNumber("Read department row %d", n), n, 0);
    const EcrDepartment dep = Commands->ReadDepartment(n);
    Table->Append();
    Table->SetInteger("Row", n);
    Table->SetString("DepName", dep.Name);
    Table->SetInteger("VAT", dep.Vat);
    Table->Post();
  });
}

void TEcrWriteDepartmentsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  ForEachEcrRow(
      *this,
      [this](int n) {
        SetStatus(FormatNumber("Write department row %d", n), n, kLastRow);
        // A number missing from the table sends nothing, so that ECR row is left unchanged.
        if (Table->Locate("Row", FieldValue::Number(n)))
          Commands->WriteDepartment(n, Table->AsString("DepName"), int(Table->AsInteger("VAT")));
      },
      kLastRow);
}

}  // namespace till::prog
