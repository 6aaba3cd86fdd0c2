/*
 * Operator workers. Both open an ECR session that the closer ends on leaving and walk the rows
 * with ForEachEcrRow. Reading keeps only operators with a positive password, so the table's
 * numbers may have gaps. Writing sends every number, clearing the ones the table lacks.
 */
#include "tool/tables/ecr_opers_thread.h"

#include "tool/tables/page_helpers.h"

namespace till::prog {

void TEcrReadOperatorsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  ForEachEcrRow(*this, [this](int n) {
    SetStatus(FormatNumber("Read operator %d", n), n, 0);
    const EcrOperator op = Commands->ReadOperator(n);
    // Returning here skips only this number; the loop goes on to the next.
    if (op.Password <= 0) return;
    Table->Append();
    Table->SetInteger("Number", n);
    Table->SetString("Name", op.Name);
    Table->SetInteger("Password", op.Password);
    Table->Post();
  });
}

void TEcrWriteOperatorsThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  ForEachEcrRow(*this, [this](int n) {
    SetStatus(FormatNumber("Write operator %d", n), n, 0);
    if (Table->Locate("Number", FieldValue::Number(n)))
      Commands->WriteOperator(n, Table->AsString("Name"), int(Table->AsInteger("Password")));
    else
      Commands->WriteOperator(n, "", 0);
  });
}

}  // namespace till::prog
