/*
 * The shared row loops of the text-line pages. ReadLines and WriteLines run the session and row
 * walk, and call the page hooks ReadValue, WriteValue, ValueField and the status texts for each
 * row. That lets the cliche, payment and barcode-mask workers differ only in how one row goes to
 * and from the ECR.
 */
#include "tool/tables/ecr_text_line_threads.h"

#include "tool/tables/page_helpers.h"

namespace till::prog {

void TEcrTextLineThread::ReadLines() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  ForEachEcrRow(*this, [this](int n) {
    SetStatus(FormatNumber(ReadStatus(), n), n, 0);
    FieldValue value = ReadValue(n);
    Table->Append();
    Table->SetInteger("Line", n);
    // The field name comes from the page hook, so the same loop fills Text or Value.
    Table->SetValue(ValueField(), std::move(value));
    Table->Post();
  });
}

void TEcrTextLineThread::WriteLines() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  ForEachEcrRow(*this, [this](int n) {
    SetStatus(FormatNumber(WriteStatus(), n), n, 0);
    if (Table->Locate("Line", FieldValue::Number(n))) {
      // The value is copied to a local so WriteValue gets a pointer that is valid for the call;
      // nullptr marks a row the table lacks.
      const FieldValue value = Table->Value(ValueField());
      WriteValue(n, &value);
    } else {
      WriteValue(n, nullptr);
    }
  });
}

FieldValue TEcrClicheThread::ReadValue(int n) { return FieldValue::Text(Commands->ReadClicheLine(n)); }

void TEcrClicheThread::WriteValue(int n, const FieldValue* value) {
  // A line of only spaces such as "   " trims to empty and is sent as a single blank, the same as
  // a missing row.
  const bool blank = !value || TrimText(value->AsText()).empty();
  Commands->WriteClicheLine(n, blank ? std::string(" ") : value->AsText());
}

FieldValue TEcrPaymentsThread::ReadValue(int n) { return FieldValue::Text(Commands->ReadPaymentName(n)); }

void TEcrPaymentsThread::WriteValue(int n, const FieldValue* value) {
  // No trimming here: an empty name is sent as empty, and only a missing row becomes a single
  // blank.
  Commands->WritePaymentName(n, value ? value->AsText() : std::string(" "));
}

FieldValue TEcrBarcodeMaskThread::ReadValue(int n) {
  return FieldValue::Number(Commands->ReadBarcodeMask(n));
}

void TEcrBarcodeMaskThread::WriteValue(int n, const FieldValue* value) {
  // The stored number is cut to int before sending.
  Commands->WriteBarcodeMask(n, value ? int(value->AsNumber()) : 0);
}

}  // namespace till::prog
