/*
 * Turns the lines of a CMD file into TFilePath entries for the contents list, one per line, each
 * keeping its original line. Keys from the line decide the entry's tag and caption.
 * TfmLoadCmdFileLogic reads a file through this, keeps the entries and the path, and gives back
 * the lines and a name label.
 */
#include "tool/offline/load_cmd_file_logic.h"

#include "common/fields.h"
#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/cmd_file_lines.h"
#include "tool/offline/plain_file_name.h"
#include "tool/offline/response_rewrite.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

namespace {

// The code table a DISP text is decoded with for display.
constexpr int kDisplayCodeTable = 1;

// The value up to the first ";" (the whole value when it has none).
std::string FirstValue(const std::string& value) { return value.substr(0, value.find(';')); }

}  // namespace

// EXEC needs "=" and is checked first; LOGNR, DISP and RESP match on the key alone, while "BREAK;"
// and "BEEP;" must be the whole line. An EXEC entry carries the full local path where the other
// entries carry a tag. Any other line becomes a kTagOther entry with empty fields, so no line is
// lost.
std::vector<TFilePath> CmdLinesToEntries(const std::vector<std::string>& lines,
                                         const std::filesystem::path& folder) {
  std::vector<TFilePath> entries;
  for (const auto& line : lines) {
    const std::string key = LineKey(line);
    const std::string value = LineValue(line);
    TFilePath e{"", kTagOther, "", "", line};
    if (line.find('=') != std::string::npos && key == "EXEC") {
      const std::string name = CheckPlainFileName(FirstValue(value));
      e = {name, (folder / name).string(), GetField(value, 2), FormatCaption("Execute the file: %s", name),
           line};
    } else if (key == "LOGNR") {
      e = {FirstValue(value), kTagLogNr, "", FormatCaption("Logical number of ECR: %s", FirstValue(value)),
           line};
    } else if (key == "DISP") {
      const std::string text = EcrLineToUtf8(FirstValue(value), kDisplayCodeTable);
      e = {text, kTagDisp, "", FormatCaption("Print of text: %s", text), line};
    } else if (key == "RESP") {
      e = {FirstValue(value), kTagResp, "", FormatCaption("Result file: %s", FirstValue(value)), line};
    } else if (line == "BREAK;") {
      e = {"STOP", kTagBreak, "", "STOP", line};
    } else if (line == "BEEP;") {
      e = {"BEEP;", kTagBeep, "", "BEEP;", line};
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// Clearing first means a throw from reading or parsing leaves an empty list and an empty path, not
// the previous file's data.
void TfmLoadCmdFileLogic::Load(const std::filesystem::path& cmdPath) {
  entries_.clear();
  path_.clear();
  std::vector<std::string> lines = ReadTextLines(cmdPath);
  entries_ = CmdLinesToEntries(lines, cmdPath.parent_path());
  path_ = cmdPath;
}

// The entries' original lines in order, so writing them back reproduces the file line for line.
std::vector<std::string> TfmLoadCmdFileLogic::Lines() const {
  std::vector<std::string> lines;
  for (const auto& e : entries_) lines.push_back(e.Line);
  return lines;
}

// Empty until a file has been loaded.
std::string TfmLoadCmdFileLogic::NameLabel() const {
  return path_.empty() ? std::string() : FormatCaption("Name of command file: %s", path_.filename().string());
}

}  // namespace till::prog
