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

namespace till {

TfrmBaseFrame::TfrmBaseFrame(IFrameHost& host) : host_(host) {}

TfrmBaseFrame::~TfrmBaseFrame() = default;

int TfrmBaseFrame::GetTableNumber() const {
  // A page that makes command files answers its table; asking the base is a programming error
  // that surfaces as the conversion error the page would have shown.
  throw std::runtime_error("Invalid class typecast");
}

void TfrmBaseFrame::MakeReadFile(const std::string& fileName, const std::string& responseExt) {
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
  const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
  if (name.size() < 26) {
    CommandFileName = *path;
    return true;
  }
  ShowMessageBox("The file name is too long!", mkError);
  return false;
}

int TfrmBaseFrame::LineTableNumber(std::string_view line) {
  const auto semicolon = line.find(';');
  std::string digits;
  if (semicolon != std::string_view::npos) {
    for (char c : line.substr(0, semicolon))
      if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.empty() || digits.size() > 9)
    throw std::runtime_error("'" + std::string(line.substr(0, semicolon)) +
                             "' is not a valid integer value");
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
  if (FindAction(action.Id)) throw std::logic_error("duplicate action id " + action.Id);
  actions_.push_back(std::move(action));
}

std::optional<std::string> TfrmBaseFrame::AskResponseFile(const std::string& responseExt) {
  OpenDlg.Filter = "Responce file (*" + responseExt + ")|*" + responseExt;
  OpenDlg.DefaultExt = "*" + responseExt;
  return host_.OpenFileName(OpenDlg);
}

std::vector<std::string> TfrmBaseFrame::ReadFileLines(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text =
      FileTextToUtf8(bytes.str(), CodeTablePcCodePage(host_.Connection().CodeTableIndex));
  std::vector<std::string> lines;
  std::size_t start = 0;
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
  if (lines.empty() || LineTableNumber(lines.front()) != GetTableNumber())
    throw std::runtime_error("This file is not for this table!");
}

void TfrmBaseFrame::WriteFileLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  ReplaceFileContents(path, text);
}

bool TfrmBaseFrame::RunWorker(TSmProgressThread& worker, const std::string& caption) {
  const bool ok = RunShowingError(host_.Runner(), worker, caption);
  host_.TableChanged();
  return ok;
}

}  // namespace till
