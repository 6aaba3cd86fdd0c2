#pragma once
// An offline ECR working through a command set in a folder (an FTP directory or an SD card):
// it finds the CMD files named with its serial number, executes the table command files of
// their EXEC lines against its tables, and leaves the response files and the RSP file there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/command_file_lines.h"
#include "sim/ecr_model_layout.h"
#include "sim/ecr_tables.h"

namespace till::sim {

struct OfflineRunResult {
  std::vector<std::string> cmdFiles;       // executed, in order
  std::vector<std::string> executed;       // table command files run
  std::vector<std::string> responseFiles;  // written
  std::vector<std::string> rspFiles;       // written
  std::vector<std::string> displayed;      // DISP texts
  std::vector<std::string> errors;         // files or names the ECR could not use
  int beeps = 0;
  bool stopped = false;  // a BREAK line ended a CMD file
};

class OfflineRunner {
 public:
  OfflineRunner(EcrTableStore& tables, int32_t serialNo) : tables_(tables), serialNo_(serialNo) {}

  // The CMD names the ECR looks for, in the order it executes them: programming, general,
  // report.
  std::vector<std::string> CmdNames() const;
  // Throws std::runtime_error when the folder holds none of them.
  OfflineRunResult Run(const std::filesystem::path& folder);
  void RunCmdFile(const std::filesystem::path& cmdPath, OfflineRunResult& result);

 private:
  // The answers of one table command file that go into its response file.
  std::vector<std::string> ExecuteFile(int ecrNo, const std::vector<std::string>& lines);
  // One line of a table command file, as the ECR's layout gives it the command block.
  void ExecuteLine(int ecrNo, const EcrModelLayout& model, const CommandFileLines& layout,
                   const std::string& block, std::vector<std::string>& answers);

  EcrTableStore& tables_;
  int32_t serialNo_;
};

}  // namespace till::sim
