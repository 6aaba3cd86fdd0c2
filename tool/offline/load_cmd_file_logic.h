#pragma once
// Reading a CMD file back into a contents list (the logic of TfmLoadCmdFile).
#include <filesystem>
#include <string>
#include <vector>

#include "tool/offline/t_file_path.h"

namespace till::prog {

// One entry per line. EXEC names must be plain file names (they are taken from the CMD
// file's own folder); anything else throws EOfflineError. A DISP text is shown through the
// receive map of code table 1.
std::vector<TFilePath> CmdLinesToEntries(const std::vector<std::string>& lines,
                                         const std::filesystem::path& folder);

class TfmLoadCmdFileLogic {
 public:
  // Empties the list and fills it from the file.
  void Load(const std::filesystem::path& cmdPath);

  const std::vector<TFilePath>& Entries() const { return entries_; }
  std::vector<std::string> Lines() const;
  const std::filesystem::path& Path() const { return path_; }
  std::string NameLabel() const;

 private:
  std::vector<TFilePath> entries_;
  std::filesystem::path path_;
};

}  // namespace till::prog
