#pragma once
// The contents list's entries as the dialogs make them.
#include <string>

#include "tool/offline/t_file_path.h"

namespace till::prog {

std::string FormatCaption(const char* format, const std::string& value);  // one "%s"

TFilePath LogNrEntry(int logicalNumber);
TFilePath ExecEntry(const std::string& fileName, const std::string& path, const std::string& respName);
TFilePath RespEntry(const std::string& rspName);
// text is shown as it is; line is the CMD line (its text already in the file's code page).
TFilePath DispEntry(const std::string& text, const std::string& line);
TFilePath BeepEntry();
TFilePath BreakEntry();

}  // namespace till::prog
