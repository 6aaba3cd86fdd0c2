#pragma once
// The SD card way: a command set copied to a folder, a response set imported from one.
#include <filesystem>
#include <string>

namespace till::prog {

// Copies every EXEC file and the CMD file (lines unchanged) into the folder; returns
// "Данните са копирани!". A failed copy raises "Cannot copy file: %s" with the source path.
std::string CopyCommandSetToFolder(const std::filesystem::path& cmdPath, const std::filesystem::path& folder);

// "Import from SD card": every response file the RSP file names (beside it) is rewritten for
// the PC into the target folder. Returns "Transfer complete"; files written before a failure
// stay.
std::string ImportFromSdCard(const std::filesystem::path& rspPath, const std::filesystem::path& folder,
                             int codeTableIndex);

}  // namespace till::prog
