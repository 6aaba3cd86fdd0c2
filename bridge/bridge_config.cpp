/*
 * Reads the bridge's settings from the INI file into a BridgeConfig, starting from the struct's
 * defaults and checking each value as it is read. The first value that is wrong stops the load
 * with a ConfigError whose message begins with "[section] key". Number does the range checks
 * shared by flags, ports and limits, and Secret opens the stored passwords through the
 * CredentialProtector. ParseEcrList expands an ECR list into sorted unique numbers, and
 * EcrListText folds such a list back into ranges.
 */
#include "bridge/bridge_config.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "common/code_tables.h"
#include "common/credentials/credential_protector.h"
#include "common/ecr_range.h"
#include "common/ini_file.h"
#include "common/text_encoding.h"
#include "common/trim.h"

namespace till::bridge {
namespace {

std::string Trim(std::string_view s) { return std::string(TrimBlanks(s)); }

std::string Where(std::string_view section, std::string_view key) {
  return "[" + std::string(section) + "] " + std::string(key);
}

// Accepts only text that from_chars reads to its very end as one base-10 long: "42" gives 42,
// while "42x", " 42", "+1" and a value too large for long all give nullopt.
std::optional<long> WholeNumber(std::string_view text) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

long Number(const IniFile& ini, std::string_view section, std::string_view key, long def, long low,
            long high) {
  // A key that is missing or blank after trimming takes the default, and the default is not
  // range-checked. Any other text must be a whole number from low to high inclusive, so Port
  // "70000" against 1..65535 throws.
  const std::string text = Trim(ini.ReadString(section, key));
  if (text.empty()) return def;
  const auto value = WholeNumber(text);
  if (!value || *value < low || *value > high)
    throw ConfigError(Where(section, key) + " must be a number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not \"" + text + "\"");
  return *value;
}

bool Flag(const IniFile& ini, std::string_view section, std::string_view key, bool def) {
  // A flag is a number limited to 0 or 1, so "yes" or "2" throws instead of being read as true.
  return Number(ini, section, key, def ? 1 : 0, 0, 1) != 0;
}

std::string Secret(const IniFile& ini, const CredentialProtector& protector, std::string_view section,
                   std::string_view key) {
  const std::string stored = ini.ReadString(section, key);
  // The clear text comes only from the protector's Reveal; when that gives nothing, loading stops
  // instead of going on with no password.
  const auto clear = protector.Reveal(stored);
  if (!clear)
    throw ConfigError(Where(section, key) + " cannot be opened with the key file \"" +
                      protector.KeyFile().string() + "\"; store it again with \"tillhub-bridge protect\"");
  return *clear;
}

// A topic level: no separators or wildcards of MQTT.
void CheckTopicLevel(const std::string& value, std::string_view section, std::string_view key) {
  if (value.empty()) throw ConfigError(Where(section, key) + " is missing");
  // This check runs before the character check, so the message there, which quotes the value, only
  // ever quotes valid UTF-8.
  if (!IsValidUtf8(value)) throw ConfigError(Where(section, key) + " must be UTF-8 text");
  if (value.find_first_of("/+#") != std::string::npos || value.find('\0') != std::string::npos)
    throw ConfigError(Where(section, key) + " must not contain '/', '+' or '#': \"" + value + "\"");
}

}  // namespace

// Takes one comma-separated entry per pass. The loop runs while pos <= size, so a trailing comma,
// a doubled comma or empty text each produce an empty entry, and an empty entry throws. Example:
// "5-7, 3,5" yields 5,6,7,3,5, which becomes 3,5,6,7 after the sort and unique at the end.
std::vector<uint8_t> ParseEcrList(std::string_view text) {
  std::vector<uint8_t> out;
  const std::string all(text);
  std::size_t pos = 0;
  while (pos <= all.size()) {
    const std::size_t comma = std::min(all.find(',', pos), all.size());
    const std::string part = Trim(all.substr(pos, comma - pos));
    pos = comma + 1;
    if (part.empty()) throw ConfigError("ECR list \"" + all + "\": empty entry");
    const auto range = EcrRange(part);
    if (!range)
      throw ConfigError("ECR list \"" + all + "\": \"" + part +
                        "\" is not an ECR number 1 to 99 or a range of them");
    for (int n = range->first; n <= range->second; ++n) out.push_back(uint8_t(n));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// j moves forward while the next number is one more than the current one, so {1,2,3,7} gives
// "1-3,7" and a lone number is written without a dash. The result is shortest only for a sorted
// list without duplicates, which is what ParseEcrList returns. An empty list gives "".
std::string EcrListText(const std::vector<uint8_t>& ecrs) {
  std::string out;
  for (std::size_t i = 0; i < ecrs.size();) {
    std::size_t j = i;
    while (j + 1 < ecrs.size() && ecrs[j + 1] == ecrs[j] + 1) ++j;
    if (!out.empty()) out += ",";
    out += std::to_string(ecrs[i]);
    if (j > i) out += "-" + std::to_string(ecrs[j]);
    i = j + 1;
  }
  return out;
}

BridgeConfig LoadBridgeConfig(const IniFile& ini, const CredentialProtector& protector) {
  BridgeConfig c;
  c.hubHost = Trim(ini.ReadString("Tillhub", "Host", c.hubHost));
  c.hubPort = uint16_t(Number(ini, "Tillhub", "Port", c.hubPort, 1, 65535));
  c.listenerPassword = Secret(ini, protector, "Tillhub", "ListenerPassword");
  // ParseEcrList's messages do not name the INI key, so they are thrown again with the "[Tillhub]
  // ECRs" prefix. When the key is absent, every ECR from 1 to 99 is listened to.
  try {
    c.ecrs = ParseEcrList(ini.ReadString("Tillhub", "ECRs", "1-99"));
  } catch (const ConfigError& e) {
    throw ConfigError(Where("Tillhub", "ECRs") + ": " + e.what());
  }
  const int languageId = int(Number(ini, "Tillhub", "LanguageID", kDefaultLanguageId, 0, 65535));
  // The language id only picks a code table; the config keeps just that table's PC code page name.
  c.codePage = CodeTablePcCodePage(CodeTableFromLanguageId(languageId).table);

  BrokerOptions& b = c.broker;
  b.host = Trim(ini.ReadString("Broker", "Host", b.host));
  if (b.host.empty()) throw ConfigError(Where("Broker", "Host") + " is missing");
  b.tls = Flag(ini, "Broker", "TLS", true);
  // The port's default depends on the TLS flag read just before it: 8883 with TLS and 1883
  // without. TLS must therefore be read first.
  b.port = uint16_t(Number(ini, "Broker", "Port", b.tls ? 8883 : 1883, 1, 65535));
  b.caFile = Trim(ini.ReadString("Broker", "CAFile"));
  b.caPath = Trim(ini.ReadString("Broker", "CAPath"));
  b.certFile = Trim(ini.ReadString("Broker", "CertFile"));
  b.keyFile = Trim(ini.ReadString("Broker", "KeyFile"));
  b.user = ini.ReadString("Broker", "User");
  b.password = Secret(ini, protector, "Broker", "Password");
  b.keepAliveSeconds = int(Number(ini, "Broker", "KeepAlive", b.keepAliveSeconds, 5, 3600));
  if (b.tls && b.caFile.empty() && b.caPath.empty())
    throw ConfigError("[Broker] TLS needs CAFile or CAPath (TLS=0 connects without TLS)");
  if (b.certFile.empty() != b.keyFile.empty()) throw ConfigError("[Broker] CertFile and KeyFile go together");
  if ((!b.certFile.empty()) && !b.tls) throw ConfigError("[Broker] CertFile needs TLS=1");
  if (!b.password.empty() && b.user.empty()) throw ConfigError("[Broker] Password needs User");

  c.shop = Trim(ini.ReadString("Bridge", "Shop"));
  CheckTopicLevel(c.shop, "Bridge", "Shop");
  c.topicPrefix = Trim(ini.ReadString("Bridge", "TopicPrefix", c.topicPrefix));
  CheckTopicLevel(c.topicPrefix, "Bridge", "TopicPrefix");
  c.queueLimit = Number(ini, "Bridge", "QueueLimit", long(c.queueLimit), 1000, 1000000000);
  // ClientId is read after Shop because its default is built from the shop name.
  b.clientId = Trim(ini.ReadString("Broker", "ClientId", "tillhub-bridge-" + c.shop));
  // The limit counts bytes of the trimmed id, 92 of them. The default id is a prefix plus Shop, so
  // a long shop name can fail here even when there is no ClientId key.
  if (b.clientId.size() > 23 * 4) throw ConfigError(Where("Broker", "ClientId") + " is too long");
  return c;
}

}  // namespace till::bridge
