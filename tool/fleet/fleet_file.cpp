/*
 * Reads and checks a fleet file. SectionsAndKeys scans the raw text for the sections in order and
 * their key names, because IniFile answers values by name only. ParseFleetText walks those
 * sections: it refuses bad names, Password keys and unknown keys, reads the four values through
 * IniFile, and requires Server and a readable Ecrs. The first problem throws EFleetFileError
 * naming the file and the shop. ReadFleetFile only loads the bytes and passes them on.
 */
#include "tool/fleet/fleet_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "common/ini_file.h"
#include "tool/fleet/ecr_list.h"

namespace till::prog {
namespace {

// The name becomes a folder, so separators and control characters are refused, and "." or ".."
// would name the current or the parent folder.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// '\r' is trimmed as well, so a file with CR LF lines reads like one with LF lines.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The sections in file order with their keys (the INI reader answers values by name only).
std::vector<std::pair<std::string, std::vector<std::string>>> SectionsAndKeys(std::string_view text) {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = Trimmed(text.substr(pos, eol - pos));
    pos = eol + 1;
    // A repeated section name, compared with SameText, is not added again, so "[North]" then
    // "[north]" stay one entry.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name(Trimmed(line.substr(1, line.size() - 2)));
      bool seen = false;
      for (const auto& s : sections) seen = seen || SameText(s.first, name);
      if (!seen) sections.push_back({name, {}});
    } else if (!line.empty() && line.front() != ';' && line.front() != '#' && !sections.empty()) {
      const std::size_t eq = line.find('=');
      // eq > 0 ignores a line such as "=x" that has no key.
      if (eq != std::string_view::npos && eq > 0)
        sections.back().second.emplace_back(Trimmed(line.substr(0, eq)));
    }
  }
  return sections;
}

}  // namespace

std::vector<FleetShop> ParseFleetText(const std::string& text, const std::string& fileName) {
  IniFile ini;
  ini.LoadFromString(text);
  std::vector<FleetShop> shops;
  for (const auto& [name, keys] : SectionsAndKeys(text)) {
    const std::string where = fileName + ", shop [" + name + "]: ";
    // The shop's name is its folder in a snapshot of the fleet.
    if (!IsPlainName(name)) throw EFleetFileError(where + "a shop's name is a plain folder name (no '/')");
    // Keys are checked before any value is read, so a Password key fails the file even when the
    // rest of the shop is complete.
    for (const std::string& key : keys) {
      if (SameText(key, "Password"))
        throw EFleetFileError(where +
                              "a clear password has no place in the fleet file; store it with "
                              "`tillprog-cli fleet-password NAME` and name it with PasswordRef=NAME");
      if (!SameText(key, "Server") && !SameText(key, "PasswordRef") && !SameText(key, "Ecrs") &&
          !SameText(key, "Model"))
        throw EFleetFileError(where + "unknown key \"" + key + "\" (Server, PasswordRef, Ecrs, Model)");
    }
    FleetShop shop{name, ini.ReadString(name, "Server"), ini.ReadString(name, "PasswordRef"),
                   ini.ReadString(name, "Ecrs"), ini.ReadString(name, "Model")};
    if (shop.Server.empty()) throw EFleetFileError(where + "Server=HOST[:PORT] is missing");
    if (shop.Ecrs.empty()) throw EFleetFileError(where + "Ecrs=LIST is missing (1-20, 1,3,7 or all)");
    try {
      // The parsed list is thrown away. Only the check matters here, and the shop keeps Ecrs as
      // written.
      ParseEcrList(shop.Ecrs);
    } catch (const EEcrListError& e) {
      throw EFleetFileError(where + e.what());
    }
    shops.push_back(std::move(shop));
  }
  // A file without any section gives no shop and is refused.
  if (shops.empty()) throw EFleetFileError(fileName + ": no shop (one [NAME] section per shop)");
  return shops;
}

std::vector<FleetShop> ReadFleetFile(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path))
    throw EFleetFileError("Fleet file " + path.string() + " does not exist");
  // Binary mode hands the bytes on unchanged; the '\r' of CR LF lines is dropped later by Trimmed.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFleetFileError("Cannot read fleet file " + path.string() + ": " + std::strerror(errno));
  std::stringstream text;
  text << in.rdbuf();
  return ParseFleetText(text.str(), path.string());
}

}  // namespace till::prog
