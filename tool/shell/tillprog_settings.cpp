#include "tool/shell/tillprog_settings.h"

#include <exception>
#include <optional>
#include <vector>

#include "common/credentials/credential_protector.h"
#include "common/ini_file.h"
#include "common/log_file.h"
#include "tool/shell/ecr_model.h"
#include "tool/shell/older_ftp_password.h"

namespace till::prog {
namespace {

// "SETTINGS" and "Settings" name one section: INI section names match without regard to case.
constexpr std::string_view kServer = "SETTINGS";
constexpr std::string_view kFtp = "Settings";
constexpr std::string_view kOptions = "Options";

constexpr int kDefaultItemLines = 2400;

// The user's credential key, or why there is none (no home folder, no sodium): the settings
// still load and save without it.
struct KeyAccess {
  std::optional<CredentialProtector> protector;
  std::string problem;

  KeyAccess() {
    try {
      protector.emplace();
    } catch (const std::exception& e) {
      problem = e.what();
    }
  }
};

// What went wrong with the credentials of one load or save: one warning for all of them.
struct CredentialProblems {
  std::vector<std::string> keys;
  std::string reason;

  void Add(std::string_view key, const std::string& why) {
    keys.emplace_back(key);
    if (reason.empty()) reason = why;
  }
  std::string Text(const std::string& iniPath, bool saving) const {
    if (keys.empty()) return {};
    std::string names;
    for (const std::string& k : keys) names += (names.empty() ? "" : ", ") + k;
    if (saving)
      return names + " could not be stored protected in " + iniPath + " (" + reason +
             "); the file keeps its earlier value, every other setting was saved.";
    return names + " in " + iniPath + " cannot be read (" + reason +
           "); taken as empty for this run. Enter the password again to store it anew.";
  }
};

// The clear text of a stored credential. A protected value this user's key cannot open is
// logged (never its value) and read as empty, its stored form kept in unread.
std::string ReadCredential(const IniFile& ini, std::string_view section, std::string_view key,
                           const KeyAccess& access, std::string& unread, CredentialProblems& problems,
                           bool olderFtpForm) {
  const std::string stored = ini.ReadString(section, key);
  unread.clear();
  if (!CredentialProtector::IsProtected(stored)) {
    if (olderFtpForm) {
      if (auto clear = ReadOlderFtpPassword(stored)) return *clear;
    }
    return stored;  // clear text of an older file
  }
  std::string why = access.problem;
  if (access.protector) {
    try {
      if (auto clear = access.protector->Reveal(stored)) return *clear;
      why = "it was sealed with another key or is damaged";
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  unread = stored;
  problems.Add(key, why);
  WriteLog(std::string(key) + " in " + ini.Path().string() + " cannot be decrypted (" + why +
           "); it is taken as empty");
  return {};
}

// Stores the credential protected. When it cannot be protected the key keeps what the file
// had: a password never goes to the file as clear text.
void WriteCredential(IniFile& ini, std::string_view section, std::string_view key, const std::string& clear,
                     const std::string& unread, const KeyAccess& access, CredentialProblems& problems) {
  if (clear.empty()) {
    ini.WriteString(section, key, unread);
    return;
  }
  std::string why = access.problem;
  if (access.protector) {
    try {
      ini.WriteString(section, key, access.protector->Protect(clear));
      return;
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  problems.Add(key, why);
  WriteLog(std::string(key) + " not stored in " + ini.Path().string() + " (" + why + ")");
}

}  // namespace

void TillprogSettings::LoadSettings(const std::string& iniPath) {
  IniFile ini(iniPath);
  ini.Load();
  const KeyAccess access;
  CredentialProblems problems;
  *this = TillprogSettings{};
  ServerIP = ini.ReadString(kServer, "ServerIP", "127.0.0.1");
  const int port = ini.ReadInteger(kServer, "ServerPort", 4999);
  ServerPort = port >= 0 && port <= 65535 ? uint16_t(port) : uint16_t(4999);
  ServerPassword =
      ReadCredential(ini, kServer, "ServerPassword", access, unreadServerPassword_, problems, false);
  EcrLogNo = ini.ReadInteger(kServer, "EcrLogNo", 1);
  const int model = FindEcrModel(ini.ReadString(kServer, "EcrModel"));
  EcrModelIndex = model > 0 ? model : 1;
  ItemLinesCount = ini.ReadInteger(kServer, "ItemLinesCount", kDefaultItemLines);
  if (ItemLinesCount < 1 || ItemLinesCount > 15000) ItemLinesCount = kDefaultItemLines;
  Host = ini.ReadString(kFtp, "Host");
  User = ini.ReadString(kFtp, "User");
  Password = ReadCredential(ini, kFtp, "Password", access, unreadFtpPassword_, problems, true);
  CodeTableIndex = ini.ReadInteger(kOptions, "CodeTable", 1);
  if (CodeTableIndex < 1 || CodeTableIndex > 16) CodeTableIndex = 1;
  Warning = problems.Text(iniPath, false);
}

void TillprogSettings::SaveSettings(const std::string& iniPath) {
  IniFile ini(iniPath);
  ini.Load();
  const KeyAccess access;
  CredentialProblems problems;
  ini.WriteString(kServer, "ServerIP", ServerIP);
  ini.WriteInteger(kServer, "ServerPort", ServerPort);
  WriteCredential(ini, kServer, "ServerPassword", ServerPassword, unreadServerPassword_, access, problems);
  ini.WriteInteger(kServer, "EcrLogNo", EcrLogNo);
  ini.WriteString(kServer, "EcrModel", EcrModelAt(EcrModelIndex).Name);
  ini.WriteInteger(kServer, "ItemLinesCount", ItemLinesCount);
  ini.WriteString(kFtp, "Host", Host);
  ini.WriteString(kFtp, "User", User);
  WriteCredential(ini, kFtp, "Password", Password, unreadFtpPassword_, access, problems);
  ini.WriteInteger(kOptions, "CodeTable", CodeTableIndex);
  ini.Save();
  Warning = problems.Text(iniPath, true);
}

}  // namespace till::prog
