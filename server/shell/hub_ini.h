#pragma once
// The server's INI file, section "Options": the code table by language identifier, the old
// fiscal print mode, the process priority, and where the line and the TCP port live on this
// machine (the device path and the address to listen on).
#include <string>

#include "common/ini_file.h"
#include "server/shell/process_priority.h"

namespace till::hub {

struct HubOptions {
  int LanguageID = 1026;
  bool OldFPMode = false;
  PriorityClass Priority = pcHigh;
  std::string Device;              // empty: formed from the port name of the settings
  std::string BindAddress;         // empty: every IPv4 address; else addresses separated by ","
  int MaxClientsPerAddress = 100;  // open connections one client address may have; 0: no limit
};

// The user's language as a Windows language identifier, from the locale environment
// (LC_ALL, LC_MESSAGES, LANG); 1033 when it is none of the code tables' languages.
int UserDefaultLanguageId();

HubOptions ReadHubIni(const IniFile& ini);
// Stores LanguageID, OldFPMode as 0 or 1 and the priority name; Device, BindAddress and
// MaxClientsPerAddress only
// when the file has them or they are set, so an administrator's file keeps its shape.
void WriteHubIni(IniFile& ini, const HubOptions& options);

}  // namespace till::hub
