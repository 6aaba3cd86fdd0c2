/*
 * Plays an offline ECR through a folder: Run hands each CMD file found for the serial number to
 * RunCmdFile, which follows its lines and runs each EXEC table file through ExecuteFile and
 * ExecuteLine against the shared EcrTableStore, writing answers to response files and their names
 * to the RSP file.
 */
#include "sim/offline_runner.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/fields.h"
#include "sim/command_file_lines.h"
#include "sim/ecr_model_layout.h"
#include "sim/row_text.h"

namespace till::sim {

namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    // Lines may end with CRLF; the trailing CR is dropped so that keys and names compare without
    // it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& l : lines) out << l << "\r\n";
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The ECR stays inside its folder whatever a file names.
bool PlainName(const std::string& name) {
  return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
         name.find("..") == std::string::npos;
}

// With no '=' in the line, npos + 1 wraps to 0, so Value and Key both give the whole line, as for
// "BEEP;".
std::string Value(const std::string& line) { return line.substr(line.find('=') + 1); }
std::string Key(const std::string& line) { return line.substr(0, line.find('=')); }

// An empty answer, or one starting with 'E' or 'D', ends a read loop and is never written to a
// response file.
bool Ends(const std::string& answer) { return answer.empty() || answer[0] == 'E' || answer[0] == 'D'; }

}  // namespace

std::vector<std::string> OfflineRunner::CmdNames() const {
  char serial[16];
  // The precision pads the number to at least six digits, so serial 42 gives "000042" and
  // "CMD_000042.CMD".
  std::snprintf(serial, sizeof serial, "%.6d", static_cast<int>(serialNo_));
  const std::string s = serial;
  return {"CMD_PRG_" + s + ".CMD", "CMD_" + s + ".CMD", "CMD_RPT_" + s + ".CMD"};
}

OfflineRunResult OfflineRunner::Run(const std::filesystem::path& folder) {
  OfflineRunResult result;
  for (const auto& name : CmdNames()) {
    if (std::filesystem::is_regular_file(folder / name)) RunCmdFile(folder / name, result);
  }
  if (result.cmdFiles.empty()) {
    throw std::runtime_error("no command file for serial number " + std::to_string(serialNo_) + " in " +
                             folder.string());
  }
  return result;
}

void OfflineRunner::RunCmdFile(const std::filesystem::path& cmdPath, OfflineRunResult& result) {
  const std::filesystem::path folder = cmdPath.parent_path();
  const std::vector<std::string> lines = ReadLines(cmdPath);
  result.cmdFiles.push_back(cmdPath.filename().string());
  std::string rspName;
  // The RESP name is taken before any line runs, and the last RESP line wins, so the RSP file is
  // still written when BREAK stops the file early.
  for (const auto& line : lines) {
    if (Key(line) == "RESP") rspName = GetField(Value(line), 1);
  }
  int ecrNo = 1;
  std::vector<std::string> responses;
  for (const auto& line : lines) {
    const std::string key = Key(line);
    if (line == "BREAK;") {
      result.stopped = true;
      break;
    }
    if (line == "BEEP;") {
      ++result.beeps;
    } else if (key == "LOGNR") {
      // A LOGNR value that is not a whole number falls back to ECR 1; the EXEC lines after it use
      // this ECR.
      ecrNo = static_cast<int>(ParseInt64(GetField(Value(line), 1)).value_or(1));
    } else if (key == "DISP") {
      result.displayed.push_back(GetField(Value(line), 1));
    } else if (key == "EXEC") {
      const std::string value = Value(line);
      const std::string file = GetField(value, 1);
      const std::string response = GetField(value, 2);
      // A name with a slash, a backslash or "..", or a table file that is not there, only adds the
      // line to errors and runs nothing.
      if (!PlainName(file) || (!response.empty() && !PlainName(response)) ||
          !std::filesystem::is_regular_file(folder / file)) {
        result.errors.push_back(line);
        continue;
      }
      const std::vector<std::string> answers = ExecuteFile(ecrNo, ReadLines(folder / file));
      result.executed.push_back(file);
      if (!response.empty()) {
        WriteLines(folder / response, answers);
        responses.push_back(response);
        result.responseFiles.push_back(response);
      }
    }
  }
  if (!rspName.empty() && PlainName(rspName)) {
    WriteLines(folder / rspName, responses);
    result.rspFiles.push_back(rspName);
  }
}

std::vector<std::string> OfflineRunner::ExecuteFile(int ecrNo, const std::vector<std::string>& lines) {
  const EcrModelLayout* model = FindModelLayout(tables_.ModelName(ecrNo));
  const CommandFileLines layout(*model);
  std::vector<std::string> answers;
  for (const auto& line : lines) {
    if (!line.empty()) ExecuteLine(ecrNo, *model, layout, layout.Block(line), answers);
  }
  return answers;
}

void OfflineRunner::ExecuteLine(int ecrNo, const EcrModelLayout& model, const CommandFileLines& layout,
                                const std::string& line, std::vector<std::string>& answers) {
  const char letter = line[0];
  const std::string text = line.substr(1);
  // A second field of "0" asks for the whole table, which is then read one request at a time
  // instead of being sent once.
  const bool all = GetField(text, 2) == "0";
  const auto table = ParseInt64(GetField(text, 1));
  if (letter == 'R' && all && table) {
    // Database items are walked from key 0, and each next request starts one past the answer's
    // second field: an answer with 57 there asks next from 58.
    if (*table == 0 && model.items == EcrModelLayout::Items::Database) {
      for (int64_t from = 0;;) {
        const std::string a = tables_.Answer(ecrNo, "I0;" + std::to_string(from) + ";");
        if (Ends(a)) break;
        answers.push_back(layout.Response('I', a));
        from = ParseInt64(GetField(a, 2)).value_or(0) + 1;
      }
      return;
    }
    for (int64_t row = 1;; ++row) {
      const std::string a =
          tables_.Answer(ecrNo, "R" + std::to_string(*table) + ";" + std::to_string(row) + ";");
      if (Ends(a)) break;
      answers.push_back(layout.Response('R', a));
    }
    return;
  }
  if (letter == 'T' && all && table) {
    for (int64_t from = 1;;) {
      const std::string a =
          tables_.Answer(ecrNo, "T" + std::to_string(*table) + ";" + std::to_string(from) + ";");
      if (Ends(a)) break;
      answers.push_back(layout.Response('T', a));
      // If the answer's second field is not a number, the next start is one past the current one.
      from = ParseInt64(GetField(a, 2)).value_or(from) + 1;
    }
    return;
  }
  const std::string a = tables_.Answer(ecrNo, line);
  // Only read answers go into the response file; the answers to writes and other commands are
  // dropped, as are end answers.
  if ((letter == 'R' || letter == 'I' || letter == 'T') && !Ends(a))
    answers.push_back(layout.Response(letter, a));
}

}  // namespace till::sim
