/*
 * Keeps the shops' passwords in the settings file's FleetPasswords section, each protected by a
 * CredentialProtector. Storing loads the whole INI, replaces one value and saves it. Reading
 * refuses a missing name, a value not in protected form and one the protector cannot open, each
 * with a text telling how to store it again.
 */
#include "tool/fleet/fleet_passwords.h"

#include <stdexcept>

#include "common/ini_file.h"

namespace till::prog {

void StoreFleetPassword(const std::string& iniPath, const std::string& name, const std::string& password,
                        const CredentialProtector& protector) {
  // The name becomes an INI key, so '=', brackets or a line break in it would change the file's
  // structure once it is saved.
  if (name.empty() || name.find_first_of("=[]\r\n") != std::string::npos)
    throw std::runtime_error("Bad password name \"" + name + "\"");
  IniFile ini(iniPath);
  ini.Load();
  ini.WriteString(kFleetPasswordSection, name, protector.Protect(password));
  ini.Save();
}

std::string RevealFleetPassword(const std::string& iniPath, const std::string& name,
                                const CredentialProtector& protector) {
  IniFile ini(iniPath);
  ini.Load();
  if (!ini.ValueExists(kFleetPasswordSection, name))
    throw std::runtime_error("No password \"" + name + "\" is stored in " + iniPath +
                             " (store it with `tillprog-cli fleet-password " + name + "`)");
  const std::string stored = ini.ReadString(kFleetPasswordSection, name);
  // An empty stored value is returned as an empty password without the protected-form check.
  if (stored.empty()) return {};
  if (!CredentialProtector::IsProtected(stored))
    throw std::runtime_error("The password \"" + name + "\" in " + iniPath +
                             " is stored in clear text; store it again with `tillprog-cli fleet-password " +
                             name + "`");
  const auto clear = protector.Reveal(stored);
  // Reveal gives no value when this protector's key does not open the stored text.
  if (!clear)
    throw std::runtime_error("The password \"" + name + "\" in " + iniPath +
                             " cannot be opened with the key " + protector.KeyFile().string() +
                             " (stored by another user or with another key)");
  return *clear;
}

}  // namespace till::prog
