// The fleet file and the shops' stored passwords.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/ini_file.h"
#include "support/temp_dir.h"
#include "tool/fleet/fleet_file.h"
#include "tool/fleet/fleet_passwords.h"

namespace till::prog {
namespace {

// Lines may end in CRLF or LF, a ";" line is skipped, and keys are matched whatever their case and
// with spaces around "=". A key a section lacks reads as empty, and shops keep the order of their
// sections.
TEST(FleetFile, OneShopPerSectionInFileOrder) {
  const auto shops = ParseFleetText(
      "; two shops\r\n"
      "[north]\r\nServer=10.1.0.5:4999\r\nPasswordRef=north\r\nEcrs=1-20\r\n"
      "[south]\nserver = shop-south\necrs = 1,3,7\nModel = KL-200\n",
      "fleet.ini");
  ASSERT_EQ(shops.size(), 2u);
  EXPECT_EQ(shops[0].Name, "north");
  EXPECT_EQ(shops[0].Server, "10.1.0.5:4999");
  EXPECT_EQ(shops[0].PasswordRef, "north");
  EXPECT_EQ(shops[0].Ecrs, "1-20");
  EXPECT_EQ(shops[0].Model, "");
  EXPECT_EQ(shops[1].Server, "shop-south");
  EXPECT_EQ(shops[1].PasswordRef, "");
  EXPECT_EQ(shops[1].Model, "KL-200");
}

// Every error starts with the file name passed in. The cases cover a bad ECR list, a misspelled
// key, a section name that is not a plain folder name, and a key outside any section.
TEST(FleetFile, RefusesAClearPasswordAndWhatWouldGoWrongLater) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"[north]\nServer=h\nEcrs=1\nPassword=secret\n", "a clear password has no place in the fleet file"},
      {"[north]\nEcrs=1\n", "[north]: Server=HOST[:PORT] is missing"},
      {"[north]\nServer=h\n", "Ecrs=LIST is missing"},
      {"[north]\nServer=h\nEcrs=1-100\n", "Bad ECR list \"1-100\""},
      {"[north]\nServer=h\nEcrs=1\nEcr=2\n", "unknown key \"Ecr\""},
      {"[../up]\nServer=h\nEcrs=1\n", "plain folder name"},
      {"Server=h\n", "no shop"},
  };
  for (const Case& c : cases) {
    try {
      ParseFleetText(c.text, "fleet.ini");
      ADD_FAILURE() << "taken: " << c.text;
    } catch (const EFleetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      // rfind(..., 0) returns 0 only when the message starts with "fleet.ini".
      EXPECT_EQ(std::string(e.what()).rfind("fleet.ini", 0), 0u) << e.what();
    }
  }
}

TEST(FleetPasswords, StoredProtectedAndRevealedByNameOnlyWithTheSameKey) {
  test::TempDir dir;
  const std::string ini = (dir / "tillprog.INI").string();
  // The two protectors use separate key files, so a password stored with one cannot be opened with
  // the other.
  const CredentialProtector mine(dir / "mine.key"), other(dir / "other.key");
  StoreFleetPassword(ini, "north", "s3cret", mine);
  IniFile file{std::filesystem::path(ini)};
  file.Load();
  const std::string stored = file.ReadString(kFleetPasswordSection, "north");
  EXPECT_TRUE(CredentialProtector::IsProtected(stored)) << stored;
  // The stored text must not contain the clear password anywhere.
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_EQ(RevealFleetPassword(ini, "north", mine), "s3cret");

  struct Case {
    const char* name;
    const CredentialProtector* key;
    const char* error;
  };
  // A clear value written straight into the section skips StoreFleetPassword, so
  // RevealFleetPassword must refuse it rather than hand it back.
  file.WriteString(kFleetPasswordSection, "typed", "plain");
  file.Save();
  const Case cases[] = {{"south", &mine, "No password \"south\" is stored"},
                        {"north", &other, "cannot be opened with the key"},
                        {"typed", &mine, "is stored in clear text"}};
  for (const Case& c : cases) {
    try {
      RevealFleetPassword(ini, c.name, *c.key);
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace till::prog
