/*
 * Turns the chosen table command files into a command set: each file is read in the code table,
 * written back as a translated copy beside it and listed as an EXEC entry between a leading
 * logical-number entry and a trailing result-file entry. The serial number goes into every copy
 * and response name.
 */
#include "tool/offline/cmd_file_builder.h"

#include "tool/offline/cmd_file_captions.h"
#include "tool/offline/offline_error.h"
#include "tool/offline/table_command_file.h"
#include "tool/offline/text_lines.h"

namespace till::prog {

TCmdFileBuilder::TCmdFileBuilder(CmdSetKind kind, int logicalNumber, std::string serial, int codeTableIndex)
    : kind_(kind),
      logicalNumber_(logicalNumber),
      serial_(std::move(serial)),
      codeTableIndex_(codeTableIndex) {
  // All names are built from the serial, so it must already be padded to six digits (see
  // PadSerialNumber).
  if (serial_.size() != 6) throw EOfflineError("Enter the serial number!");
}

TFilePath TCmdFileBuilder::BuildOne(const std::filesystem::path& source, bool withResponse,
                                    bool& skipped) const {
  const TableCommandFile file = TableCommandFile::Read(source, codeTableIndex_);
  // A file without command lines gets no copy and no entry; Build checks skipped and drops the
  // empty result.
  skipped = file.lines.empty();
  if (skipped) return {};
  const std::string sourceName = source.filename().string();
  const std::string copyName = SetCopyName(sourceName, serial_);
  const std::filesystem::path copy = source.parent_path() / copyName;
  WriteTextLines(copy, ToEcrLines(file.lines, codeTableIndex_));
  // E.g. /x/OPER.txt with serial 000123 gives the copy /x/OPER_000123.TXT and, with an empty
  // response extension, OPER_R_000123.RSP.
  const std::string respName = withResponse ? ResponseFileName(sourceName, serial_, file.responseExt) : "";
  return ExecEntry(copyName, copy.string(), respName);
}

std::vector<TFilePath> TCmdFileBuilder::Build(const CmdSetFiles& files) const {
  std::vector<TFilePath> entries{LogNrEntry(logicalNumber_)};
  auto add = [&](const std::vector<std::filesystem::path>& list, bool withResponse) {
    for (const auto& source : list) {
      bool skipped = false;
      TFilePath entry = BuildOne(source, withResponse, skipped);
      if (!skipped) entries.push_back(std::move(entry));
    }
  };
  add(files.report, true);
  add(files.programming, false);
  add(files.read, true);
  add(files.additional, false);
  entries.push_back(RespEntry(RspName()));
  return entries;
}

}  // namespace till::prog
