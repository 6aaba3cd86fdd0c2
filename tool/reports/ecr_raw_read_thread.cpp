/*
 * Reads a register table into the memory table one row at a time. The first row must arrive and
 * sets the columns, and later rows go on until the ECR answers past the last row. Columns is
 * filled only after row 1 has been read.
 */
#include "tool/reports/ecr_raw_read_thread.h"

#include <algorithm>

#include "tool/reports/register_fields.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {
namespace {

constexpr std::size_t kMaxRowText = 255;

}  // namespace

void TEcrRawReadThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  // The table number is formatted in first and the row second, for example "Read table 12 row 3".
  auto status = [this](int r) { SetStatus(FormatNumber(FormatNumber("Read table %d row %d", TableNo), r)); };

  // The first row must come: the ECR refusing it is an error like any other.
  status(1);
  const std::string first = Commands->ReadTableRow(TableNo, 1, kMaxRowText);
  // The count of ';' in row 1 is the number of fields, so "a;b;c;" gives three columns.
  Columns = BuildRegisterFields(*Table, int(std::count(first.begin(), first.end(), ';')), "ROW");
  AddRegisterRow(*Table, 1, first);

  for (int r = 2; !Terminated(); ++r) {
    status(r);
    std::string values;
    try {
      values = Commands->ReadTableRow(TableNo, r, kMaxRowText);
    } catch (const EEcrCommandException& e) {
      // The past-last-row code ends the read normally; every other failure passes up.
      if (e.Code() == kPastLastRowCode) return;
      throw;
    }
    AddRegisterRow(*Table, r, values);
  }
}

}  // namespace till::prog
