/*
 * Date and time workers. The reader puts the ECR's date and its hour and minute into the page's
 * first row, with seconds set to 0. The writer reads the row back as text and sends the day,
 * month, two-digit year, hour and minute. TwoDigits turns two characters of that text into a
 * number and throws on anything else.
 */
#include "tool/tables/ecr_date_time_thread.h"

#include <stdexcept>

#include "tool/shell/field_text.h"

namespace till::prog {
namespace {

// Characters from..from+1 (1-based) of a text as a number, as a whole-text conversion reads them.
int TwoDigits(const std::string& text, std::size_t from) {
  // A text shorter than the start position gives an empty part, which is rejected below. For
  // "dd.mm.yyyy", positions 1, 4 and 9 take the day, the month and the last two digits of the
  // year.
  const std::string part = text.size() >= from ? text.substr(from - 1, 2) : std::string();
  if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
    throw std::runtime_error("'" + part + "' is not a valid integer value");
  return std::stoi(part);
}

}  // namespace

void TEcrReadDateTimeThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  PendingRowCanceller canceller(*Table);
  SetStatus("Read date and time from ECR");
  const EcrDateTime now = Commands->ReadDateTime();
  Table->First();
  Table->Edit();
  Table->SetValue("Date", FieldValue::Number(EncodeDate(now.Year, now.Month, now.Day)));
  // The ECR's clock is read to the minute only, so seconds are always stored as 0.
  Table->SetValue("Time", FieldValue::Number(EncodeTime(now.Hour, now.Minute, 0)));
  Table->Post();
}

void TEcrWriteDateTimeClicheThread::DoWork() {
  if (!OpenEcrSession()) return;
  SessionCloser closer(*Commands);
  Table->First();
  const std::string date = Table->AsString("Date");  // dd.mm.yyyy
  const std::string time = Table->AsString("Time");  // hh:mm:ss
  // Only hours and minutes of the time are sent; the seconds in the text are not read.
  Commands->WriteDateTime(TwoDigits(date, 1), TwoDigits(date, 4), TwoDigits(date, 9), TwoDigits(time, 1),
                          TwoDigits(time, 4));
}

}  // namespace till::prog
