#pragma once
// Builds a command set: the translated copy of every table command file beside its source
// and the contents list's entries (logical number, one EXEC per file, the result file).
#include <filesystem>
#include <string>
#include <vector>

#include "tool/offline/cmd_set_names.h"
#include "tool/offline/t_file_path.h"

namespace till::prog {

struct CmdSetFiles {
  std::vector<std::filesystem::path> report;       // get a response name
  std::vector<std::filesystem::path> programming;  // no response
  std::vector<std::filesystem::path> read;         // get a response name
  std::vector<std::filesystem::path> additional;   // no response

  bool Empty() const { return report.empty() && programming.empty() && read.empty() && additional.empty(); }
};

class TCmdFileBuilder {
 public:
  TCmdFileBuilder(CmdSetKind kind, int logicalNumber, std::string serial, int codeTableIndex);

  // Writes the copies (replacing older ones) and returns the entries in list order; a file
  // without command lines is skipped. Throws EOfflineError.
  std::vector<TFilePath> Build(const CmdSetFiles& files) const;

  std::string CmdName() const { return CmdFileName(kind_, serial_); }
  std::string RspName() const { return RspFileName(kind_, serial_); }

 private:
  TFilePath BuildOne(const std::filesystem::path& source, bool withResponse, bool& skipped) const;

  CmdSetKind kind_;
  int logicalNumber_;
  std::string serial_;
  int codeTableIndex_;
};

}  // namespace till::prog
