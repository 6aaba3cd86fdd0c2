#include "tool/shell/tillprog_settings.h"

#include "common/ini_file.h"
#include "common/log_file.h"
#include "common/credentials/credential_protector.h"
#include "tool/shell/ecr_model.h"

namespace till {
namespace {

// "SETTINGS" and "Settings" name one section: INI section names match without regard to case.
constexpr std::string_view kServer = "SETTINGS";
constexpr std::string_view kFtp = "Settings";
constexpr std::string_view kOptions = "Options";

constexpr int kDefaultItemLines = 2400;

// The clear text of a stored credential; one this user's key cannot open is logged (never its
// value) and read as empty, its stored form kept in unread.
std::string ReadCredential(const IniFile& ini, std::string_view section, std::string_view key,
                           const CredentialProtector& protector, std::string& unread) {
  const std::string stored = ini.ReadString(section, key);
  unread.clear();
  if (auto clear = protector.Reveal(stored)) return *clear;
  unread = stored;
  WriteLog(std::string(key) + " in " + ini.Path().string() +
           " cannot be decrypted with this user's key; it is taken as empty");
  return {};
}

std::string StoredCredential(const std::string& clear, const std::string& unread,
                             const CredentialProtector& protector) {
  if (clear.empty() && !unread.empty()) return unread;
  return protector.Protect(clear);
}

}  // namespace

void TillprogSettings::LoadSettings(const std::string& iniPath) {
  IniFile ini(iniPath);
  ini.Load();
  const CredentialProtector protector;
  *this = TillprogSettings{};
  ServerIP = ini.ReadString(kServer, "ServerIP", "127.0.0.1");
  const int port = ini.ReadInteger(kServer, "ServerPort", 4999);
  ServerPort = port >= 0 && port <= 65535 ? uint16_t(port) : uint16_t(4999);
  ServerPassword = ReadCredential(ini, kServer, "ServerPassword", protector, unreadServerPassword_);
  EcrLogNo = ini.ReadInteger(kServer, "EcrLogNo", 1);
  const int model = FindEcrModel(ini.ReadString(kServer, "EcrModel"));
  EcrModelIndex = model > 0 ? model : 1;
  ItemLinesCount = ini.ReadInteger(kServer, "ItemLinesCount", kDefaultItemLines);
  if (ItemLinesCount < 1 || ItemLinesCount > 15000) ItemLinesCount = kDefaultItemLines;
  Host = ini.ReadString(kFtp, "Host");
  User = ini.ReadString(kFtp, "User");
  Password = ReadCredential(ini, kFtp, "Password", protector, unreadFtpPassword_);
  CodeTableIndex = ini.ReadInteger(kOptions, "CodeTable", 1);
  if (CodeTableIndex < 1 || CodeTableIndex > 16) CodeTableIndex = 1;
}

void TillprogSettings::SaveSettings(const std::string& iniPath) const {
  IniFile ini(iniPath);
  ini.Load();
  const CredentialProtector protector;
  ini.WriteString(kServer, "ServerIP", ServerIP);
  ini.WriteInteger(kServer, "ServerPort", ServerPort);
  ini.WriteString(kServer, "ServerPassword",
                  StoredCredential(ServerPassword, unreadServerPassword_, protector));
  ini.WriteInteger(kServer, "EcrLogNo", EcrLogNo);
  ini.WriteString(kServer, "EcrModel", EcrModelAt(EcrModelIndex).Name);
  ini.WriteInteger(kServer, "ItemLinesCount", ItemLinesCount);
  ini.WriteString(kFtp, "Host", Host);
  ini.WriteString(kFtp, "User", User);
  ini.WriteString(kFtp, "Password", StoredCredential(Password, unreadFtpPassword_, protector));
  ini.WriteInteger(kOptions, "CodeTable", CodeTableIndex);
  ini.Save();
}

}  // namespace till
