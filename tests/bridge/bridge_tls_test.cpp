// The bridge towards a broker that takes TLS only, with the broker's CA and a user whose
// password the INI holds protected; a plain listener beside it serves the test's subscriber.
#include <gtest/gtest.h>

#include "bridge_fixture.h"
#include "common/credentials/credential_protector.h"

namespace till::test {
using namespace till::sim;
namespace {

// Runs a tool to the end; its output when it failed.
void Tool(const std::string& program, const std::vector<std::string>& args) {
  // Waits up to 30 s for an exit status of 0. A failed ASSERT here ends only Tool, so the caller
  // goes on while the test is already marked failed.
  ChildProcess p(program, args);
  ASSERT_EQ(p.Wait(30000), 0) << program << "\n" << p.Output();
}

// A CA and a certificate for 127.0.0.1 signed by it.
void MakeCertificates(const std::filesystem::path& dir, const std::string& ca) {
  const std::string openssl = "/usr/bin/openssl";
  const std::string p = (dir / ca).string();
  // A self-signed CA: a P-256 key with no passphrase (-nodes), valid for two days, written as
  // <ca>.key and <ca>.crt.
  Tool(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", p + ".key", "-out", p + ".crt", "-subj", "/CN=" + ca, "-days", "2"});
  // The server's key, and a signing request with common name 127.0.0.1.
  Tool(openssl, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 p + "-server.key", "-out", p + "-server.csr", "-subj", "/CN=127.0.0.1"});
  // The address also goes into subjectAltName as an IP entry, since that is where TLS clients look
  // when the host is an IP address.
  WriteFile(dir / "san.ext", "subjectAltName=IP:127.0.0.1\n");
  // The CA signs the request, and -CAcreateserial writes the serial file on first use. san.ext has
  // the same content in both calls.
  Tool(openssl,
       {"x509", "-req", "-in", p + "-server.csr", "-CA", p + ".crt", "-CAkey", p + ".key", "-CAcreateserial",
        "-out", p + "-server.crt", "-days", "2", "-extfile", (dir / "san.ext").string()});
}

class BridgeTls : public BridgeOnHub {
 protected:
  // Two CAs are made, but the broker loads only the server certificate signed by "ca"; the bridge
  // is later pointed at "other-ca" so it can be refused.
  void ConfigureBroker(MosquittoBroker& b) override {
    const auto dir = tls.path();
    MakeCertificates(dir, "ca");
    MakeCertificates(dir, "other-ca");
    // Creates the password file (-c) with one user "bridge", taking the password from the command
    // line (-b).
    Tool("/usr/bin/mosquitto_passwd", {"-c", "-b", (dir / "passwords").string(), "bridge", "s3cret pw"});
    tlsPort = FreeTcpPort();
    // per_listener_settings lets each listener have its own rules. The lines after the listener
    // line give the TLS listener its CA, certificate and key, refuse anonymous clients there and
    // name the password file.
    b.globalConf = "per_listener_settings true\n";
    b.listenerConf = "allow_anonymous true\nlistener " + std::to_string(tlsPort) + " 127.0.0.1\ncafile " +
                     (dir / "ca.crt").string() + "\ncertfile " + (dir / "ca-server.crt").string() +
                     "\nkeyfile " + (dir / "ca-server.key").string() +
                     "\nallow_anonymous false\npassword_file " + (dir / "passwords").string() + "\n";
  }
  // The bridge's INI towards the TLS listener.
  void WriteIni(const std::string& ca, const std::string& password) {
    // Seals the password with the key file in the bridge's home, so the bridge, started with that
    // home, can open it.
    CredentialProtector protector(bridgeHome / "tillhub-bridge.key");
    // There is no TLS key, so TLS stays on by default and checks against the chosen CA's
    // certificate; Tillhub's host is left at its default.
    WriteFile(bridgeHome / "tillhub-bridge.INI",
              "[Tillhub]\nPort=" + std::to_string(port) + "\nECRs=1-3\n[Broker]\nHost=127.0.0.1\nPort=" +
                  std::to_string(tlsPort) + "\nCAFile=" + (tls / (ca + ".crt")).string() +
                  "\nUser=bridge\nPassword=" + protector.Protect(password) + "\n[Bridge]\nShop=shop7\n");
  }
  std::string CheckConfig(int* status) {
    ChildProcess p("tillhub-bridge", {"--home", bridgeHome.path().string(), "--check-config"});
    *status = p.Wait(30000);
    return p.Output();
  }

  TempDir tls;
  uint16_t tlsPort = 0;
};

// check-config must report the connection accepted for user bridge before the bridge is run for
// real.
TEST_F(BridgeTls, ConnectsWithTheBrokersCaAndItsUserAndPublishes) {
  WriteIni("ca", "s3cret pw");
  int status = -1;
  const std::string out = CheckConfig(&status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("broker 127.0.0.1:" + std::to_string(tlsPort) +
                     " (TLS): ok, connection accepted for user bridge"),
            std::string::npos)
      << out;

  bridge = std::make_unique<ChildProcess>("tillhub-bridge",
                                          std::vector<std::string>{"--home", bridgeHome.path().string()});
  ASSERT_TRUE(bridge->WaitForLines(
      {"Connected to the broker 127.0.0.1:" + std::to_string(tlsPort) + " (TLS)", "Listening to 3 ECRs"},
      10000))
      << bridge->Output();
  shopClient = std::make_unique<ShopClient>(port, std::vector<uint8_t>{1, 2, 3});
  // The notice is published over TLS yet reaches the subscriber on the broker's plain listener,
  // under ECR 2's topic.
  sim.QueueOnLine(2, std::to_string(kSerial + 2) + ";4;0;1;7;0812;");
  ASSERT_TRUE(WaitFor([&] { return subscriber->Distinct() == 1; }, 10000)) << bridge->Output();
  EXPECT_EQ(subscriber->Messages()[0].topic, "tillhub/shop7/2/notice");
}

TEST_F(BridgeTls, AWrongPasswordOrAnotherCaIsRefusedWithItsReason) {
  // Wrong password: TLS succeeds, but the broker refuses the login.
  WriteIni("ca", "wrong");
  int status = -1;
  std::string out = CheckConfig(&status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("refused the connection"), std::string::npos) << out;

  // Right password, wrong CA: the broker's certificate cannot be verified against other-ca.
  WriteIni("other-ca", "s3cret pw");
  out = CheckConfig(&status);
  EXPECT_EQ(status, 1) << out;
  // The handshake fails on the certificate: libmosquitto reports it while connecting or as the
  // broker closing the connection, depending on which side notices first.
  const std::string address = "127.0.0.1:" + std::to_string(tlsPort) + " (TLS)";
  EXPECT_TRUE(out.find("broker: FAILED: Cannot connect to the broker " + address) != std::string::npos ||
              out.find("broker: FAILED: The broker " + address + " closed the connection") !=
                  std::string::npos)
      << out;
}

}  // namespace
}  // namespace till::test
