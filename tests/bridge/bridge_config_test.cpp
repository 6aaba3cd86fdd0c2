/*
 * Checks that LoadBridgeConfig fills in defaults, opens passwords sealed with the fixture's key
 * file, and names the section and key in every ConfigError. Also checks that ParseEcrList and
 * EcrListText read and write ECR lists. The fixture parses INI text from a string and loads it
 * with a CredentialProtector over a key in a temporary directory, so values the test protects with
 * that protector can be revealed by the load.
 */
#include "bridge/bridge_config.h"

#include <gtest/gtest.h>

#include "common/credentials/credential_protector.h"
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace till::bridge {
namespace {

class BridgeConfigTest : public ::testing::Test {
 protected:
  BridgeConfig Load(const std::string& text) {
    IniFile ini;
    ini.LoadFromString(text);
    return LoadBridgeConfig(ini, protector);
  }
  // Returns the ConfigError message, or "no error" when loading succeeds, so a load that should
  // fail shows up as a failed substring search.
  std::string Error(const std::string& text) {
    try {
      Load(text);
    } catch (const ConfigError& e) {
      return e.what();
    }
    return "no error";
  }

  test::TempDir dir;
  CredentialProtector protector{dir / "bridge.key"};
};

TEST_F(BridgeConfigTest, DefaultsListenToEveryEcrOverTls) {
  // TLS is on by default, so a CAFile must be given; with no ECRs key the list defaults to 99
  // entries.
  const BridgeConfig c = Load("[Bridge]\nShop=s1\n[Broker]\nCAFile=/etc/ca.pem\n");
  EXPECT_EQ(c.hubHost, "127.0.0.1");
  EXPECT_EQ(c.hubPort, 4999);
  EXPECT_EQ(c.ecrs.size(), 99u);
  EXPECT_TRUE(c.broker.tls);
  EXPECT_EQ(c.broker.port, 8883);
  EXPECT_EQ(c.broker.clientId, "tillhub-bridge-s1");
  EXPECT_EQ(c.topicPrefix, "tillhub");
  EXPECT_STREQ(c.codePage, "CP1251");
  // Without TLS the port is MQTT's plain one.
  EXPECT_EQ(Load("[Bridge]\nShop=s1\n[Broker]\nTLS=0\n").broker.port, 1883);
}

TEST_F(BridgeConfigTest, ProtectedPasswordsAreRevealedWithTheKeyFile) {
  const std::string listener = protector.Protect("lst-pw");
  const std::string broker = protector.Protect("brk-pw");
  const BridgeConfig c = Load("[Tillhub]\nListenerPassword=" + listener +
                              "\n[Bridge]\nShop=s1\n[Broker]\nTLS=0\nUser=u\nPassword=" + broker + "\n");
  EXPECT_EQ(c.listenerPassword, "lst-pw");
  EXPECT_EQ(c.broker.password, "brk-pw");

  // A value sealed with another key cannot be opened: the error names the key and the file.
  CredentialProtector other(dir / "other.key");
  const std::string foreign = other.Protect("x");
  EXPECT_NE(Error("[Tillhub]\nListenerPassword=" + foreign + "\n[Bridge]\nShop=s1\n[Broker]\nTLS=0\n")
                .find("[Tillhub] ListenerPassword cannot be opened with the key file"),
            std::string::npos);
}

TEST_F(BridgeConfigTest, WrongValuesNameTheirSectionAndKey) {
  const std::string ok = "[Bridge]\nShop=s1\n[Broker]\nTLS=0\n";
  // Each expected text only has to occur somewhere in the message, so several cases give just the
  // start of it.
  const struct {
    std::string ini;
    std::string error;
  } cases[] = {
      {"[Broker]\nTLS=0\n", "[Bridge] Shop is missing"},
      {"[Bridge]\nShop=a/b\n[Broker]\nTLS=0\n", "[Bridge] Shop must not contain '/', '+' or '#'"},
      {"[Bridge]\nShop=#\n[Broker]\nTLS=0\n", "[Bridge] Shop must not contain"},
      {"[Bridge]\nShop=caf\xE9\n[Broker]\nTLS=0\n", "[Bridge] Shop must be UTF-8 text"},
      {"[Bridge]\nShop=s1\n", "[Broker] TLS needs CAFile or CAPath"},
      {ok + "Port=70000\n", "[Broker] Port must be a number from 1 to 65535, not \"70000\""},
      {ok + "CertFile=/c.pem\n", "[Broker] CertFile and KeyFile go together"},
      {ok + "Password=x\n", "[Broker] Password needs User"},
      {ok + "[Tillhub]\nPort=abc\n", "[Tillhub] Port must be a number"},
      {ok + "[Tillhub]\nECRs=0-5\n", "[Tillhub] ECRs: ECR list \"0-5\""},
      {"[Bridge]\nShop=s1\nQueueLimit=10\n[Broker]\nTLS=0\n",
       "[Bridge] QueueLimit must be a number from 1000"},
  };
  // On failure the INI and the actual message are printed; Error loads the INI a second time to
  // get that message.
  for (const auto& c : cases)
    EXPECT_NE(Error(c.ini).find(c.error), std::string::npos) << c.ini << "\n" << Error(c.ini);
}

TEST(EcrList, RangesAndSinglesAscendingOnce) {
  // ParseEcrList sorts, drops repeats and allows spaces around items, so "3, 1-2 ,2" gives 1, 2,
  // 3. EcrListText joins consecutive numbers back into ranges, so "1-3,7,9-10" comes back
  // unchanged.
  EXPECT_EQ(ParseEcrList("3, 1-2 ,2"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(ParseEcrList("99"), (std::vector<uint8_t>{99}));
  EXPECT_EQ(EcrListText(ParseEcrList("1-3,7,9-10")), "1-3,7,9-10");
  // Refused: an empty list, a trailing comma, numbers outside 1..99, a descending range,
  // non-digits, and a range missing either end.
  for (const char* bad : {"", "1,", "0", "100", "5-3", "a", "1-", "-4"})
    EXPECT_THROW(ParseEcrList(bad), ConfigError) << bad;
}

}  // namespace
}  // namespace till::bridge
