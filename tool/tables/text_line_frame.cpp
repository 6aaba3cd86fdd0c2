/*
 * Builds the shared text-line page. It adds the page's actions, runs a read or write worker
 * against the host's connection on the page's memory table, and writes command files. A read
 * empties the table before the worker runs. A write keeps the current row. The subclass supplies
 * the workers, the value field and the loading of a response file.
 */
#include "tool/tables/text_line_frame.h"

#include "tool/shell/field_text.h"
#include "tool/tables/page_helpers.h"

namespace till::prog {

TfrmTextLineFrame::TfrmTextLineFrame(IFrameHost& host, const TTextLinePage& page, bool offersRead)
    : TfrmBaseFrame(host), page_(page) {
  GridLook.FixedPitch = true;
  // Only the read action depends on offersRead. The lambdas capture this, so each action calls
  // back into this frame.
  if (offersRead) AddAction(EcrAction("read", page_.ReadAction, page_.Category, [this] { ReadLines(); }));
  AddAction(EcrAction("write", page_.WriteAction, page_.Category, [this] { WriteLines(); }));
  AddAction(
      FileAction("make-write-file", page_.WriteFileAction, page_.Category, [this] { CreateWriteFile(); }));
  AddAction(FileAction("make-read-file", page_.ReadFileAction, page_.Category, [this] { CreateReadFile(); }));
  AddAction(FileAction("load-response", "Load from file", page_.Category, [this] { LoadFromFile(); }));
}

void TfrmTextLineFrame::ReadLines() {
  // Posting first makes IsEmpty count a row still being edited.
  PostPendingEdit(MemTable);
  // The question is asked only when rows would be lost.
  if (!MemTable.IsEmpty() && !AskYesNo(page_.ReadQuestion)) return;
  MemTable.EmptyTable();
  const auto worker = CreateReadThread();
  worker->Connection = Host().Connection();
  worker->Table = &MemTable;
  // With "Read payments from ECR %d" and logical number 2, the caption is "Read payments from ECR
  // 2".
  RunWorker(*worker, FormatNumber(page_.ReadCaption, worker->Connection.EcrLogNo));
  MemTable.First();
}

void TfrmTextLineFrame::WriteLines() {
  PostPendingEdit(MemTable);
  // The key is taken before the run so GoBackTo can make the same Line current again. An empty
  // table passes an empty FieldValue.
  const FieldValue current = MemTable.IsEmpty() ? FieldValue() : MemTable.Value("Line");
  if (!AskYesNo(page_.WriteQuestion)) return;
  const auto worker = CreateWriteThread();
  worker->Connection = Host().Connection();
  worker->Table = &MemTable;
  RunWorker(*worker, FormatNumber(page_.WriteCaption, worker->Connection.EcrLogNo));
  GoBackTo(MemTable, "Line", current);
}

std::vector<std::string> TfrmTextLineFrame::WriteCommandLines() const {
  const int line = MemTable.FieldIndex("Line"), value = MemTable.FieldIndex(ValueField());
  const FieldType valueType = MemTable.Fields()[std::size_t(value)].Type;
  const std::string head = "W" + std::to_string(page_.Table) + ";";
  std::vector<std::string> lines;
  // For payments, each row gives "W8;<Line>;<Text>;", with Line formatted as an integer and the
  // value in its field's own type.
  for (Bookmark b : MemTable.Bookmarks())
    lines.push_back(head + FormatFieldText(FieldType::Integer, MemTable.ValueAt(b, line)) + ";" +
                    FormatFieldText(valueType, MemTable.ValueAt(b, value)) + ";");
  return lines;
}

void TfrmTextLineFrame::CreateWriteFile() {
  if (!AskCommandFileName()) return;
  WriteFileLines(CommandFileName, WriteCommandLines());
}

void TfrmTextLineFrame::CreateReadFile() {
  if (!AskCommandFileName()) return;
  // For payments, the request is "R8;0;".
  const std::string request = "R" + std::to_string(page_.Table) + ";0;";
  // A non-empty ResponseExt is written before the request as the file's first line.
  if (*page_.ResponseExt)
    WriteFileLines(CommandFileName, {page_.ResponseExt, request});
  else
    WriteFileLines(CommandFileName, {request});
}

}  // namespace till::prog
