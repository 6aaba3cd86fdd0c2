/*
 * Checks how TillprogSettings reads and writes its INI file. A missing file gives defaults. Values
 * outside their range fall back. Passwords are stored sealed by a CredentialProtector whose key
 * file lives under the per-test config home. Older clear-text and scrambled passwords are read and
 * re-stored sealed. Sealed values that cannot be opened read as empty, survive a save, and turn
 * into a Warning instead of an exception.
 */
#include "tool/shell/tillprog_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/credentials/credential_protector.h"
#include "support/temp_dir.h"
#include "tool/shell/config_home.h"
#include "tool/shell/older_ftp_password.h"

namespace till::prog {
namespace {

// Each test gets its own config home, which holds the key file, and its own temporary folder for
// the INI, so no test sees another's key or file.
class SettingsFile : public ::testing::Test {
 protected:
  std::string Ini() const { return (dir / "tillprog.INI").string(); }
  std::string Text() const { return test::ReadFile(dir / "tillprog.INI"); }

  test::ScopedConfigHome config;
  test::TempDir dir;
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  TillprogSettings s;
  // The value is changed first to show that LoadSettings resets every field to its default when
  // the file is missing, rather than leaving what was there.
  s.ServerIP = "changed";
  s.LoadSettings(Ini());
  EXPECT_EQ(s.ServerIP, "127.0.0.1");
  EXPECT_EQ(s.ServerPort, 4999);
  EXPECT_EQ(s.ServerPassword, "");
  EXPECT_EQ(s.EcrLogNo, 1);
  EXPECT_EQ(s.EcrModelIndex, 1);
  EXPECT_EQ(s.ItemLinesCount, 2400);
  EXPECT_EQ(s.Host + s.User + s.Password, "");
  EXPECT_EQ(s.CodeTableIndex, 1);
}

TEST_F(SettingsFile, RoundTripKeepsEveryValueAndStoresCredentialsProtected) {
  TillprogSettings s;
  s.ServerIP = "10.0.0.7";
  s.ServerPort = 5001;
  s.ServerPassword = "Srv-Secret;1";
  s.EcrLogNo = 42;
  s.EcrModelIndex = 17;
  s.ItemLinesCount = 7500;
  s.Host = "ftp.example";
  s.User = "shop";
  s.Password = "Ftp-Secret";
  s.CodeTableIndex = 3;
  s.SaveSettings(Ini());

  const std::string text = Text();
  EXPECT_EQ(text.find("Srv-Secret"), std::string::npos) << text;
  EXPECT_EQ(text.find("Ftp-Secret"), std::string::npos) << text;
  EXPECT_NE(text.find("ServerPassword=enc1:"), std::string::npos) << text;
  EXPECT_NE(text.find("Password=enc1:"), std::string::npos) << text;
  // The model is stored by name, not by its index, and then read back as index 17.
  EXPECT_NE(text.find("EcrModel=KL-200\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CodeTable=3"), std::string::npos) << text;
  // Server and FTP keys are written under one section heading, not two.
  EXPECT_EQ(text.find("[Settings]"), std::string::npos) << "the FTP keys share the one section: " << text;

  struct stat st {};
  ASSERT_EQ(stat(config.KeyFile().c_str(), &st), 0);
  // Saving creates the key file readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  TillprogSettings r;
  r.LoadSettings(Ini());
  EXPECT_EQ(r.ServerIP, "10.0.0.7");
  EXPECT_EQ(r.ServerPort, 5001);
  EXPECT_EQ(r.ServerPassword, "Srv-Secret;1");
  EXPECT_EQ(r.EcrLogNo, 42);
  EXPECT_EQ(r.EcrModelIndex, 17);
  EXPECT_EQ(r.ItemLinesCount, 7500);
  EXPECT_EQ(r.Host, "ftp.example");
  EXPECT_EQ(r.User, "shop");
  EXPECT_EQ(r.Password, "Ftp-Secret");
  EXPECT_EQ(r.CodeTableIndex, 3);
}

TEST_F(SettingsFile, OldClearTextFileIsReadAndStoredProtectedWithItsOtherLines) {
  // Both section spellings name one section; a comment and an unknown key must survive.
  test::WriteFile(dir / "tillprog.INI",
                  "; kept\r\n[SETTINGS]\r\nServerIP=192.168.1.5\r\nServerPassword=plain-srv\r\n"
                  "EcrModel=VX-25\r\nOther=1\r\n[Settings]\r\nHost=h\r\nUser=u\r\nPassword=plain-ftp\r\n");
  TillprogSettings s;
  s.LoadSettings(Ini());
  EXPECT_EQ(s.ServerPassword, "plain-srv");
  EXPECT_EQ(s.Password, "plain-ftp");
  // The two section spellings are read as one section, and the stored model name maps to index 9.
  EXPECT_EQ(s.EcrModelIndex, 9);
  EXPECT_EQ(s.Host, "h");
  s.SaveSettings(Ini());
  const std::string text = Text();
  EXPECT_EQ(text.find("plain-"), std::string::npos) << text;
  // A save keeps the leading comment, the section spelling already in the file and the unknown
  // key.
  EXPECT_EQ(text.rfind("; kept\r\n[SETTINGS]\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("Other=1"), std::string::npos);
  TillprogSettings r;
  r.LoadSettings(Ini());
  EXPECT_EQ(r.ServerPassword, "plain-srv");
  EXPECT_EQ(r.Password, "plain-ftp");
}

TEST_F(SettingsFile, StoredValuesOutsideTheRulesFallBack) {
  struct Case {
    std::string lines;
    int model, itemLines, port, codeTable;
  };
  // The cases show the rules. A model name in other letter case falls back to 1. ItemLinesCount is
  // kept from 1 to 15000, while 0, 15001 and non-numbers give 2400. A port of 70000 or a
  // non-number gives 4999, but 0 is kept. CodeTable is read from an [Options] section in any
  // letter case, with 16 kept and 17 falling back to 1.
  const Case cases[] = {
      {"EcrModel=vx-25\r\nItemLinesCount=0\r\n", 1, 2400, 4999, 1},
      {"EcrModel=Unknown\r\nItemLinesCount=15001\r\nServerPort=70000\r\n", 1, 2400, 4999, 1},
      {"EcrModel=KL-20H\r\nItemLinesCount=15000\r\nServerPort=x\r\n", 18, 15000, 4999, 1},
      {"ItemLinesCount=1\r\nServerPort=0\r\n[Options]\r\nCodeTable=17\r\n", 1, 1, 0, 1},
      {"ItemLinesCount=abc\r\n[options]\r\ncodetable=16\r\n", 1, 2400, 4999, 16},
  };
  for (const Case& c : cases) {
    test::WriteFile(dir / "tillprog.INI", "[Settings]\r\n" + c.lines);
    TillprogSettings s;
    s.LoadSettings(Ini());
    EXPECT_EQ(s.EcrModelIndex, c.model) << c.lines;
    EXPECT_EQ(s.ItemLinesCount, c.itemLines) << c.lines;
    EXPECT_EQ(s.ServerPort, c.port) << c.lines;
    EXPECT_EQ(s.CodeTableIndex, c.codeTable) << c.lines;
  }
}

TEST_F(SettingsFile, AnotherUsersValueReadsEmptyAndSurvivesASave) {
  // Sealed with a key this user does not have.
  test::TempDir otherHome;
  const CredentialProtector other(otherHome / "secret.key");
  const std::string sealed = other.Protect("their-secret");
  test::WriteFile(dir / "tillprog.INI",
                  "[SETTINGS]\r\nServerPassword=" + sealed + "\r\n[Settings]\r\nPassword=enc1:@@@\r\n");
  TillprogSettings s;
  s.LoadSettings(Ini());
  EXPECT_EQ(s.ServerPassword, "");
  EXPECT_EQ(s.Password, "");
  s.EcrLogNo = 7;
  s.SaveSettings(Ini());
  // An unchanged password that could not be opened is written back exactly as read, so saving
  // other settings does not wipe it.
  EXPECT_NE(Text().find("ServerPassword=" + sealed + "\r\n"), std::string::npos) << Text();
  // A password the user sets replaces it.
  s.ServerPassword = "mine";
  // Setting a new value replaces the foreign sealed text with one sealed by this user's key.
  s.SaveSettings(Ini());
  EXPECT_EQ(Text().find(sealed), std::string::npos);
  TillprogSettings r;
  r.LoadSettings(Ini());
  EXPECT_EQ(r.ServerPassword, "mine");
  EXPECT_EQ(r.EcrLogNo, 7);
}

TEST_F(SettingsFile, OlderScrambledFtpPasswordIsReadAndStoredProtected) {
  // The scrambled form is recognised on load and unscrambled without a warning; the next save
  // stores it sealed instead.
  const std::string older = OlderFtpPasswordForm("ftp-Pass 1!");
  // No character of the password survives scrambling, so the scrambled form cannot be mistaken for
  // the clear text.
  ASSERT_EQ(older.find_first_of("ftpPas1!"), std::string::npos) << "every character is changed";
  test::WriteFile(dir / "tillprog.INI", "[Settings]\r\nHost=ftp.example:2121\r\nPassword=" + older + "\r\n");
  TillprogSettings s;
  s.LoadSettings(Ini());
  EXPECT_EQ(s.Password, "ftp-Pass 1!");
  EXPECT_EQ(s.Warning, "");
  s.SaveSettings(Ini());
  EXPECT_EQ(Text().find(older), std::string::npos) << Text();
  EXPECT_NE(Text().find("Password=enc1:"), std::string::npos) << Text();
  TillprogSettings r;
  r.LoadSettings(Ini());
  EXPECT_EQ(r.Password, "ftp-Pass 1!");

  // Clear text (older files) is not taken for the scrambled form, Cyrillic UTF-8 included.
  for (const std::string clear : {"plain-ftp", "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD0\xB0"}) {
    test::WriteFile(dir / "tillprog.INI", "[Settings]\r\nPassword=" + clear + "\r\n");
    s.LoadSettings(Ini());
    // Values that are not in the scrambled form are taken as they are.
    EXPECT_EQ(s.Password, clear);
  }
}

// The environment of one test: set or unset variables, put back afterwards.
class ScopedEnv {
 public:
  // Records the variable's earlier value, or that it was unset, before changing it.
  void Set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // Restores in reverse order, so a variable set twice ends with its first recorded value.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(SettingsFile, AnUnusableKeyNeverStopsALoadOrASave) {
  test::TempDir otherHome;
  const CredentialProtector other(otherHome / "secret.key");
  const std::string server = other.Protect("srv"), ftp = other.Protect("ftp");
  const std::string file = "[SETTINGS]\r\nServerPassword=" + server +
                           "\r\nEcrLogNo=5\r\n[Settings]\r\nHost=h\r\nPassword=" + ftp + "\r\n";
  // A regular file, so a config home pointing at it cannot hold a key folder.
  test::WriteFile(dir / "notAFolder", "x");
  struct Case {
    std::string name;
    std::function<void(ScopedEnv&)> setUp;
  };
  const Case cases[] = {
      {"damaged key file",
       [&](ScopedEnv&) {
         std::filesystem::create_directories(config.KeyFile().parent_path());
         // A key file too short to be a key.
         test::WriteFile(config.KeyFile(), "short");
       }},
      {"key folder cannot be made",
       [&](ScopedEnv& env) { env.Set("XDG_CONFIG_HOME", (dir / "notAFolder").string()); }},
      {"no home at all",
       [&](ScopedEnv& env) {
         // With neither variable set there is no place to look for a key.
         env.Set("XDG_CONFIG_HOME", std::nullopt);
         env.Set("HOME", std::nullopt);
       }},
  };
  for (const Case& c : cases) {
    ScopedEnv env;
    c.setUp(env);
    test::WriteFile(dir / "tillprog.INI", file);
    TillprogSettings s;
    // Every case must load without throwing. Sealed passwords read as empty, while plain keys such
    // as EcrLogNo and Host still load, and the Warning names both password keys and the file.
    ASSERT_NO_THROW(s.LoadSettings(Ini())) << c.name;
    EXPECT_EQ(s.ServerPassword, "") << c.name;
    EXPECT_EQ(s.Password, "") << c.name;
    EXPECT_EQ(s.EcrLogNo, 5) << c.name;
    EXPECT_EQ(s.Host, "h") << c.name;
    EXPECT_EQ(s.Warning.rfind("ServerPassword, Password in " + Ini() + " cannot be read (", 0), 0u)
        << s.Warning;

    // A save writes every other setting and never the new password in clear.
    s.EcrLogNo = 8;
    s.ServerPassword = "typed-again";
    ASSERT_NO_THROW(s.SaveSettings(Ini())) << c.name;
    // The typed password cannot be sealed, so the file keeps both earlier sealed values and the
    // Warning names ServerPassword. The new password is never written in clear.
    EXPECT_EQ(s.Warning.rfind("ServerPassword could not be stored protected in " + Ini(), 0), 0u)
        << s.Warning;
    const std::string text = Text();
    EXPECT_NE(text.find("EcrLogNo=8\r\n"), std::string::npos) << c.name << "\n" << text;
    EXPECT_NE(text.find("ServerPassword=" + server + "\r\n"), std::string::npos) << c.name << "\n" << text;
    EXPECT_NE(text.find("Password=" + ftp + "\r\n"), std::string::npos) << c.name << "\n" << text;
    EXPECT_EQ(text.find("typed-again"), std::string::npos) << c.name;
    // Removes any key file so the next case starts without one.
    std::filesystem::remove(config.KeyFile());
  }
}

// Each Protect call gives a different output for the same input. Reveal returns text without the
// sealed prefix unchanged, and gives nullopt for sealed text it cannot open.
TEST(CredentialProtector, SealsWithANewNonceAndRefusesTamperedText) {
  test::TempDir home;
  const CredentialProtector p(home / "sub" / "secret.key");
  EXPECT_EQ(p.Protect(""), "");
  const std::string a = p.Protect("pw"), b = p.Protect("pw");
  EXPECT_NE(a, b);
  EXPECT_EQ(p.Reveal(a), "pw");
  EXPECT_EQ(p.Reveal(b), "pw");
  EXPECT_EQ(p.Reveal("clear"), "clear");
  std::string tampered = a;
  // Changing one character near the end of sealed text must make Reveal refuse it, not return some
  // other value.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(p.Reveal(tampered), std::nullopt);
  EXPECT_EQ(p.Reveal("enc1:"), std::nullopt);
  // Without its key file nothing opens, and reading does not create one.
  const CredentialProtector fresh(home / "none" / "secret.key");
  EXPECT_EQ(fresh.Reveal(a), std::nullopt);
  // Reveal with a missing key file neither opens anything nor creates the key's folder.
  EXPECT_FALSE(std::filesystem::exists(home / "none"));
}

}  // namespace
}  // namespace till::prog
