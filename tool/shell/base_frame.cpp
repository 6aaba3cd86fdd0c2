/*
 * Implements the page base. It writes the command files that ask the ECR for a table, reads
 * response files as UTF-8 lines, and checks that their first line names this page's table. It
 * keeps the page's actions by id, and wraps every action that sends rows so those rows are checked
 * before the action runs. The checks put each row through the page's BeforePost hook and the ECR
 * text checks. They collect the findings with the row's grid position and page-file line, and
 * restore the current row afterwards.
 */
#include "tool/shell/base_frame.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/code_tables.h"
#include "common/file_replace.h"
#include "common/message_box.h"
#include "common/text_encoding.h"

namespace till::prog {

TfrmBaseFrame::TfrmBaseFrame(IFrameHost& host) : host_(host) {}

TfrmBaseFrame::~TfrmBaseFrame() = default;

int TfrmBaseFrame::GetTableNumber() const {
  // A page that makes command files answers its table; asking the base is a programming error
  // that surfaces as the conversion error the page would have shown.
  throw std::runtime_error("Invalid class typecast");
}

void TfrmBaseFrame::MakeReadFile(const std::string& fileName, const std::string& responseExt) {
  // For example, table 3 with the response extension ".RRS" writes the lines ".RRS" and "R3;0;".
  WriteFileLines(fileName, {responseExt, "R" + std::to_string(GetTableNumber()) + ";0;"});
}

void TfrmBaseFrame::MakeReportFile(const std::string& fileName) {
  WriteFileLines(fileName, {".RRI", "T" + std::to_string(GetTableNumber()) + ";0;"});
}

void TfrmBaseFrame::ClearTable() { MemTable.EmptyTable(); }

void TfrmBaseFrame::Configure(int, int, int) {}

bool TfrmBaseFrame::AskCommandFileName() {
  auto path = host_.SaveFileName(SaveDlg);
  if (!path) return false;
  const auto slash = path->find_last_of('/');
  // Only '/' is treated as a separator, so the length limit applies to the part after the last
  // '/'.
  const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
  // The name length is counted in UTF-8 characters, not bytes: 25 characters pass and 26 are
  // refused.
  if (Utf8Length(name) < 26) {
    CommandFileName = *path;
    return true;
  }
  ShowMessageBox("The file name is too long!", mkError);
  return false;
}

// Only the digits before the first ';' are kept, so "R3;0;" gives 3 and "T12;0;" gives 12.
int TfrmBaseFrame::LineTableNumber(std::string_view line) {
  const auto semicolon = line.find(';');
  std::string digits;
  if (semicolon != std::string_view::npos) {
    for (char c : line.substr(0, semicolon))
      if (c >= '0' && c <= '9') digits += c;
  }
  // A line without ';' or without digits fails, and so does a line with more than 9 digits, which
  // keeps std::stoi within int range. With no ';' the message quotes the whole line.
  if (digits.empty() || digits.size() > 9)
    throw std::runtime_error("'" + std::string(line.substr(0, semicolon)) + "' is not a valid integer value");
  return std::stoi(digits);
}

const TFrameAction* TfrmBaseFrame::FindAction(std::string_view id) const {
  for (const auto& a : actions_)
    if (a.Id == id) return &a;
  return nullptr;
}

TFrameAction* TfrmBaseFrame::FindAction(std::string_view id) {
  for (auto& a : actions_)
    if (a.Id == id) return &a;
  return nullptr;
}

void TfrmBaseFrame::AddAction(TFrameAction action) {
  // Ids must be unique, because FindAction returns the first match. A later push_back may move the
  // stored actions, so pointers that FindAction returned earlier do not survive AddAction.
  if (FindAction(action.Id)) throw std::logic_error("duplicate action id " + action.Id);
  const RowsSent rows = RowsSentBy(action.Id);
  if (rows != RowsSent::None && action.Execute) {
    // The wrapper captures this, so the frame must outlive the action. If the check throws, the
    // original Execute never runs.
    action.Execute = [this, rows, run = std::move(action.Execute)] {
      CheckRowsBeforeSending(rows);
      run();
    };
  }
  actions_.push_back(std::move(action));
}

TfrmBaseFrame::RowsSent TfrmBaseFrame::RowsSentBy(std::string_view actionId) {
  if (actionId == "write" || actionId == "make-write-file") return RowsSent::All;
  if (actionId == "write-selected" || actionId == "make-write-selected-file") return RowsSent::Selected;
  if (actionId == "write-current") return RowsSent::Current;
  return RowsSent::None;
}

bool TfrmBaseFrame::SendsRows() const {
  for (const TFrameAction& a : actions_)
    if (RowsSentBy(a.Id) != RowsSent::None) return true;
  return false;
}

std::vector<int> TfrmBaseFrame::EcrTextFields() const {
  std::vector<int> fields;
  for (int f = 0; f < MemTable.FieldCount(); ++f) {
    const MemFieldDef& def = MemTable.Fields()[std::size_t(f)];
    if (def.Type != FieldType::String) continue;
    bool shownReadOnly = false;
    for (const TGridColumn& c : Columns)
      shownReadOnly = shownReadOnly || (c.ReadOnly && MemTable.FindField(c.FieldName) == f);
    if (!shownReadOnly) fields.push_back(f);
  }
  return fields;
}

void TfrmBaseFrame::SetRowLines(const std::vector<std::pair<Bookmark, int>>& lines) {
  rowLines_.clear();
  for (const auto& [row, line] : lines) rowLines_[row] = line;
}

int TfrmBaseFrame::RowLine(Bookmark row) const {
  const auto it = rowLines_.find(row);
  return it == rowLines_.end() ? 0 : it->second;
}

TRowCheckReport TfrmBaseFrame::CheckRowsForEcr(const std::vector<Bookmark>& rows, bool pageChecks) {
  TRowCheckReport report;
  if (rows.empty()) return report;
  std::unordered_map<Bookmark, std::size_t> positions;
  const std::vector<Bookmark> all = MemTable.Bookmarks();
  // Positions are 1-based. A bookmark that is not in the table gets 0 through operator[].
  for (std::size_t i = 0; i < all.size(); ++i) positions[all[i]] = i + 1;
  const int codeTable = host_.Connection().CodeTableIndex;
  const std::vector<int> texts = EcrTextFields();
  // The BeforePost check below moves the cursor, so the current row is remembered and restored at
  // the end.
  const Bookmark current = MemTable.IsEmpty() ? kNoBookmark : MemTable.GetBookmark();
  for (const Bookmark row : rows) {
    TRowFinding where;
    where.Line = RowLine(row);
    where.Row = positions[row];
    if (pageChecks && MemTable.BeforePost) {
      MemTable.GotoBookmark(row);
      // The row is put in edit only so BeforePost can run; Cancel afterwards drops any change the
      // hook made. An exception from the hook becomes a refused finding instead of ending the
      // check.
      MemTable.Edit();
      try {
        MemTable.BeforePost(MemTable);
      } catch (const std::exception& e) {
        TRowFinding f = where;
        f.Refused = true;
        f.Text = e.what();
        report.Findings.push_back(std::move(f));
      }
      MemTable.Cancel();
    }
    for (const int field : texts) {
      const FieldValue& value = MemTable.ValueAt(row, field);
      if (!value.IsText()) continue;
      for (TEcrTextFinding& found : CheckEcrText(value.AsText(), codeTable)) {
        TRowFinding f = where;
        f.Refused = found.Refused;
        f.Column = MemTable.Fields()[std::size_t(field)].Name;
        f.Text = std::move(found.Text);
        report.Findings.push_back(std::move(f));
      }
    }
  }
  // The cursor returns only if the remembered row still exists.
  if (current != kNoBookmark && MemTable.BookmarkValid(current)) MemTable.GotoBookmark(current);
  return report;
}

void TfrmBaseFrame::CheckRowsBeforeSending(RowsSent sent) {
  // A pending edit is posted first, so the check sees what the user typed.
  if (MemTable.State() != TableState::Browse) MemTable.Post();
  std::vector<Bookmark> rows;
  switch (sent) {
    case RowsSent::None: return;
    case RowsSent::All: rows = MemTable.Bookmarks(); break;
    case RowsSent::Selected: rows = MemTable.SelectedRows(); break;
    case RowsSent::Current:
      // With no current row the list stays empty, and CheckRowsForEcr returns an empty report, so
      // nothing is refused or warned.
      if (const Bookmark current = MemTable.GetBookmark(); current != kNoBookmark) rows.push_back(current);
      break;
  }
  const TRowCheckReport report = CheckRowsForEcr(rows, true);
  if (report.Refused()) {
    // The throw happens inside the wrapped Execute, before the original action runs, so no row is
    // sent.
    throw std::runtime_error(std::to_string(report.RefusedRows()) + " of " + std::to_string(rows.size()) +
                             " rows cannot go to the ECR as they are; nothing was written.\r\n" +
                             report.List(true));
  }
  const std::string warnings = report.List(false);
  if (!warnings.empty())
    ShowMessageBox("The ECR will print some texts differently:\r\n" + warnings, mkWarning);
}

std::optional<std::string> TfrmBaseFrame::AskResponseFile(const std::string& responseExt) {
  OpenDlg.Filter = "Responce file (*" + responseExt + ")|*" + responseExt;
  OpenDlg.DefaultExt = "*" + responseExt;
  return host_.OpenFileName(OpenDlg);
}

std::vector<std::string> TfrmBaseFrame::ReadFileLines(const std::string& path) const {
  // The file is read in binary mode, so CR characters arrive intact and are stripped per line
  // below.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text =
      FileTextToUtf8(bytes.str(), CodeTablePcCodePage(host_.Connection().CodeTableIndex));
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The loop stops once start passes the text, so a final "\n" adds no empty line. An empty line
  // inside the text is kept: "a\r\n\r\nb" gives "a", "", "b".
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void TfrmBaseFrame::CheckResponseTable(const std::vector<std::string>& lines) const {
  // The empty case is tested first, so front() is never called on an empty vector.
  if (lines.empty() || LineTableNumber(lines.front()) != GetTableNumber())
    throw std::runtime_error("This file is not for this table!");
}

bool TfrmBaseFrame::HoldsNoLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (line.find_first_not_of(" \t") != std::string::npos) return false;
  return true;
}

void TfrmBaseFrame::WriteFileLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, ends in CR LF.
  for (const auto& line : lines) text += line + "\r\n";
  ReplaceFileContents(path, text);
}

bool TfrmBaseFrame::RunWorker(TSmProgressThread& worker, const std::string& caption) {
  const bool ok = RunShowingError(host_.Runner(), worker, caption);
  // TableChanged is called whether the worker succeeded or not, because a failed run may still
  // have filled part of the table.
  host_.TableChanged();
  return ok;
}

}  // namespace till::prog
