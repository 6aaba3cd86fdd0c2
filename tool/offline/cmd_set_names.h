#pragma once
// The names of a command set: the CMD and RSP files of each kind, the copies of the table
// command files and the names of their responses, all carrying the ECR's serial number.
#include <string>
#include <string_view>

namespace till::prog {

// The create dialog's modes.
enum class CmdSetKind { Report = 0, Programming = 1, General = 2 };

// Digits only, at most 6; fewer are padded with leading "0" (45 -> 000045). An empty text
// stays empty; anything else throws EOfflineError.
std::string PadSerialNumber(std::string_view digits);

std::string CmdFileName(CmdSetKind kind, const std::string& serial);
std::string RspFileName(CmdSetKind kind, const std::string& serial);

// OPER.txt -> OPER_000123.TXT: the name up to its first ".", "_" + serial, the extension in
// upper case.
std::string SetCopyName(std::string_view fileName, const std::string& serial);
// DEP.txt with ".RDP" -> DEP_R_000123.RDP; an empty extension gives ".RSP".
std::string ResponseFileName(std::string_view fileName, const std::string& serial,
                             std::string_view responseExt);

}  // namespace till::prog
