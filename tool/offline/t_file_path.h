#pragma once
// One entry of a command file's contents list: one line of the CMD file.
#include <string>

namespace till::prog {

struct TFilePath {
  std::string EntryName;  // the table command file's name (EXEC entries) or a short text
  std::string EntryPath;  // that file's full path (EXEC entries) or a tag
  std::string RespName;   // the response file name of an EXEC entry, may be empty
  std::string Caption;    // what the list shows
  std::string Line;       // the exact CMD file line

  bool IsExec() const { return Line.rfind("EXEC=", 0) == 0; }
};

// Tags of the entries that are not files.
inline constexpr const char* kTagLogNr = "LOGNR";
inline constexpr const char* kTagResp = "RESP";
inline constexpr const char* kTagDisp = "DISP";
inline constexpr const char* kTagBeep = "BEEP";
inline constexpr const char* kTagBreak = "BREAK";
inline constexpr const char* kTagOther = "";

}  // namespace till::prog
