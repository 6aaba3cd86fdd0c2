/*
 * Derives every file name of a command set from the ECR's six-digit serial number, which
 * PadSerialNumber produces from typed digits; the CMD and RSP names also carry the set kind.
 */
#include "tool/offline/cmd_set_names.h"

#include <algorithm>
#include <cctype>

#include "tool/offline/offline_error.h"

namespace till::prog {

namespace {

constexpr std::size_t kSerialDigits = 6;

std::string_view Stem(std::string_view fileName) { return fileName.substr(0, fileName.find('.')); }

}  // namespace

std::string PadSerialNumber(std::string_view digits) {
  const bool allDigits = std::all_of(digits.begin(), digits.end(),
                                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
  // The checks come before the empty case, yet an empty text passes all_of and comes back empty;
  // "1234567" throws.
  if (!allDigits || digits.size() > kSerialDigits) {
    throw EOfflineError("Bad serial number: " + std::string(digits));
  }
  if (digits.empty()) return {};
  return std::string(kSerialDigits - digits.size(), '0') + std::string(digits);
}

std::string CmdFileName(CmdSetKind kind, const std::string& serial) {
  switch (kind) {
    case CmdSetKind::Report: return "CMD_RPT_" + serial + ".CMD";
    case CmdSetKind::Programming: return "CMD_PRG_" + serial + ".CMD";
    // General, and any value outside the enum, gets the plain names.
    case CmdSetKind::General: break;
  }
  return "CMD_" + serial + ".CMD";
}

std::string RspFileName(CmdSetKind kind, const std::string& serial) {
  switch (kind) {
    case CmdSetKind::Report: return "RSP_RPT_" + serial + ".RSP";
    case CmdSetKind::Programming: return "RSP_PRG_" + serial + ".RSP";
    case CmdSetKind::General: break;
  }
  return "RSP_" + serial + ".RSP";
}

std::string SetCopyName(std::string_view fileName, const std::string& serial) {
  // The extension starts at the last "." but the stem ends at the first, so "A.B.txt" becomes
  // "A_000123.TXT", and a name without "." gets no extension.
  const std::size_t dot = fileName.rfind('.');
  std::string ext = dot == std::string_view::npos ? std::string() : std::string(fileName.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return std::string(Stem(fileName)) + "_" + serial + ext;
}

std::string ResponseFileName(std::string_view fileName, const std::string& serial,
                             std::string_view responseExt) {
  // responseExt is used as given, dot and case included; only an empty one is replaced.
  return std::string(Stem(fileName)) + "_R_" + serial +
         std::string(responseExt.empty() ? ".RSP" : responseExt);
}

}  // namespace till::prog
