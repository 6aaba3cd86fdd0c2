#pragma once
// The contents list of a command file (the logic of TfrmCMDFile): its entries, the selected
// one, the move rules, the insertion place of display, beep and stop entries, and saving.
#include <filesystem>
#include <string>
#include <vector>

#include "tool/offline/t_file_path.h"

namespace till::prog {

class TCmdContentsList {
 public:
  static constexpr int kNone = -1;

  const std::vector<TFilePath>& Entries() const { return entries_; }
  int Count() const { return static_cast<int>(entries_.size()); }
  int Selected() const { return selected_; }
  void Select(int index);  // kNone or an index; anything else selects nothing
  void Clear();
  void Assign(std::vector<TFilePath> entries);
  std::vector<std::string> Lines() const;

  // The first and last entries stay where they are and nothing moves into their places;
  // false when the move is not allowed. The selection follows the entry.
  bool CanMoveUp() const;
  bool CanMoveDown() const;
  bool MoveUp();
  bool MoveDown();

  // Before the selected entry; with nothing or the first entry selected, before the last.
  int InsertionPlace() const;
  // Display text of at most 16 characters (EOfflineError otherwise); with sound a BEEP
  // entry follows it. codeTableIndex gives the code page the CMD line keeps the text in.
  void InsertDisplayText(const std::string& utf8Text, bool sound, int codeTableIndex);
  void InsertStop();

  // Moves every EXEC entry's file into the folder (when it lies elsewhere), then writes the
  // lines to cmdName there; returns the CMD file's path, selects the last entry. Stops at the
  // first failure with the system's text (files moved so far stay moved, no CMD file).
  std::filesystem::path Save(const std::filesystem::path& folder, const std::string& cmdName);

  const std::filesystem::path& SavedPath() const { return savedPath_; }
  // "Name of command file: %s" after saving, empty before.
  std::string NameLabel() const;

 private:
  void InsertAt(int place, std::vector<TFilePath> items);

  std::vector<TFilePath> entries_;
  int selected_ = kNone;
  std::filesystem::path savedPath_;
};

}  // namespace till::prog
