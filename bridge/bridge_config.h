#pragma once
// The bridge's settings, read from its INI file (packaging/tillhub-bridge.INI.example shows
// every key). Passwords are stored protected and revealed with the bridge's key file.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace till {
class IniFile;
class CredentialProtector;
}  // namespace till

namespace till::bridge {

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BrokerOptions {
  std::string host = "localhost";
  uint16_t port = 8883;
  bool tls = true;  // off only when the INI says TLS=0
  std::string caFile;
  std::string caPath;
  std::string certFile;
  std::string keyFile;
  std::string user;
  std::string password;
  std::string clientId;
  int keepAliveSeconds = 30;
};

struct BridgeConfig {
  std::string hubHost = "127.0.0.1";
  uint16_t hubPort = 4999;
  std::string listenerPassword;
  std::vector<uint8_t> ecrs;  // the ECRs to listen to, ascending
  const char* codePage = "CP1251";

  BrokerOptions broker;

  std::string shop;
  std::string topicPrefix = "tillhub";
  int64_t queueLimit = 1000000;
};

// Throws ConfigError naming the section and key of the first wrong value.
BridgeConfig LoadBridgeConfig(const IniFile& ini, const CredentialProtector& protector);

// "1-99", "1,3,5-8": the listed ECR numbers, ascending and once each. Throws ConfigError.
std::vector<uint8_t> ParseEcrList(std::string_view text);
// The list written back in its shortest form ("1-3,7").
std::string EcrListText(const std::vector<uint8_t>& ecrs);

}  // namespace till::bridge
