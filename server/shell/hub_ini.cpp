/*
 * Reads and writes the INI section "Options" as HubOptions. A missing key keeps the struct's
 * default, and the language identifier falls back to one picked from the locale environment.
 * WriteHubIni leaves out optional keys unless they are set or already present.
 */
#include "server/shell/hub_ini.h"

#include <cstdlib>
#include <string_view>

namespace till::hub {
namespace {

constexpr std::string_view kSection = "Options";

}  // namespace

int UserDefaultLanguageId() {
  static constexpr struct {
    const char* prefix;
    int id;
  } languages[] = {
      {"bg", 1026}, {"lt", 1063}, {"pl", 1045}, {"mk", 1071}, {"sr_RS@latin", 2074}, {"sr", 3098},
      {"et", 1061}, {"sv", 1053}, {"mn", 1104}, {"cs", 1029}, {"sk", 1051},          {"ro", 1048},
      {"el", 1032}, {"tr", 1055}, {"lv", 1062}, {"uk", 1058},
  };
  std::string locale;
  // The first variable that is set and not empty wins, in this order. When none is, locale stays
  // empty, no entry matches below, and the result is 1033.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      locale = v;
      break;
    }
  }
  for (const auto& l : languages) {
    const std::string_view p = l.prefix;
    if (locale.compare(0, 2, p.substr(0, 2)) != 0) continue;
    if (p.size() > 2 && locale.find("@latin") == std::string::npos) continue;
    return l.id;
  }
  return 1033;
}

HubOptions ReadHubIni(const IniFile& ini) {
  HubOptions o;
  o.LanguageID = ini.ReadInteger(kSection, "LanguageID", UserDefaultLanguageId());
  // Only the value 1 turns the mode on; any other number reads as off.
  o.OldFPMode = ini.ReadInteger(kSection, "OldFPMode", 0) == 1;
  o.Priority = PriorityFromName(ini.ReadString(kSection, "Priority", "HIGH"));
  o.Device = ini.ReadString(kSection, "Device");
  o.BindAddress = ini.ReadString(kSection, "BindAddress");
  const int perAddress = ini.ReadInteger(kSection, "MaxClientsPerAddress", o.MaxClientsPerAddress);
  // A negative value in the file is ignored, and the default of 100 stays.
  if (perAddress >= 0) o.MaxClientsPerAddress = perAddress;
  return o;
}

void WriteHubIni(IniFile& ini, const HubOptions& o) {
  ini.WriteInteger(kSection, "LanguageID", o.LanguageID);
  ini.WriteInteger(kSection, "OldFPMode", o.OldFPMode ? 1 : 0);
  const std::string priority = PriorityName(o.Priority);
  if (!priority.empty()) ini.WriteString(kSection, "Priority", priority);
  if (!o.Device.empty() || ini.ValueExists(kSection, "Device")) {
    ini.WriteString(kSection, "Device", o.Device);
  }
  if (!o.BindAddress.empty() || ini.ValueExists(kSection, "BindAddress")) {
    ini.WriteString(kSection, "BindAddress", o.BindAddress);
  }
  if (o.MaxClientsPerAddress != HubOptions{}.MaxClientsPerAddress ||
      ini.ValueExists(kSection, "MaxClientsPerAddress")) {
    ini.WriteInteger(kSection, "MaxClientsPerAddress", o.MaxClientsPerAddress);
  }
}

}  // namespace till::hub
