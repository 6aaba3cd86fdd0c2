#include "server/shell/access_setup.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "common/code_tables.h"
#include "common/text_encoding.h"
#include "server/settings/settings_file.h"
#include "server/shell/admin_prompt.h"
#include "support/temp_dir.h"

namespace till::hub {
namespace {

constexpr int kBulgarian = 1;  // code table 1: PC code page CP1251
constexpr int kSwedish = 8;    // CP1252, no Cyrillic

class AccessSetupTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  ServerSettings settings;
  std::mutex tableLock;
  TCodeStru file{dir / "tillhub.STG", settings};
  bool lockHeldAtSave = false;
  TAccessSetup setup{settings, tableLock, kBulgarian, [this] {
                       // The record must not change under the save.
                       lockHeldAtSave = !tableLock.try_lock();
                       if (!lockHeldAtSave) tableLock.unlock();
                       return file.Save();
                     }};

  ServerSettings Reloaded() {
    ServerSettings fresh;
    TCodeStru again(dir / "tillhub.STG", fresh);
    EXPECT_TRUE(again.Load());
    return fresh;
  }
};

TEST_F(AccessSetupTest, SetListAndApplyByPosition) {
  const auto items = TAccessSetup::SetNoItems();
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(items.front(), "1");
  EXPECT_EQ(items[13], "14");
  EXPECT_EQ(items.back(), "254");

  setup.ApplySetPassword(4, "abcdefghijkl");  // SET 5, twelve characters
  setup.ApplySetPassword(14, "listen");       // "254": the listeners' password
  EXPECT_EQ(settings.SetPassword(5).Get(), "abcdefghi");
  EXPECT_EQ(settings.SetPassword(kListenerPasswordPosition).Get(), "listen");
  EXPECT_EQ(settings.SetPassword(14).Get(), "");
  EXPECT_THROW(setup.ApplySetPassword(15, "x"), std::out_of_range);
  EXPECT_THROW(setup.ApplySetPassword(-1, "x"), std::out_of_range);
}

TEST_F(AccessSetupTest, VerificationOnOk) {
  struct Case {
    const char* pw;
    const char* verify;
    bool ok;
  };
  for (const Case& c : {Case{"", "", true}, Case{"abc", "abc", true}, Case{"abc", "abd", false},
                        Case{"abc", "", false}, Case{"ABC", "abc", false}}) {
    const auto error = setup.CheckOk(c.pw, c.verify);
    EXPECT_EQ(!error.has_value(), c.ok) << c.pw << "/" << c.verify;
    if (error) {
      EXPECT_EQ(*error, "Bad verification!");
    }
  }
}

TEST_F(AccessSetupTest, OkStoresNineCharactersAndSavesTheFile) {
  setup.ApplySetPassword(0, "set1pw");  // applied before OK: saved with it
  ASSERT_TRUE(setup.Accept("0123456789ABCDEF"));
  EXPECT_TRUE(lockHeldAtSave);
  EXPECT_EQ(settings.AdminPassword.Get(), "012345678");
  ServerSettings saved = Reloaded();
  EXPECT_EQ(saved.AdminPassword.Get(), "012345678");
  EXPECT_EQ(saved.SetPassword(1).Get(), "set1pw");

  // Empty server password and verification clear the administrator password.
  ASSERT_TRUE(setup.Accept(""));
  EXPECT_EQ(Reloaded().AdminPassword.Get(), "");
}

// Clients send their passwords in the PC code page of the code table; what is typed in the
// dialogs must be stored the same way, nine characters (not nine UTF-8 bytes) at most.
TEST_F(AccessSetupTest, TypedPasswordsAreStoredAsClientsSendThem) {
  const std::string typed = "ПаролаДълга";  // 11 Cyrillic letters
  const std::string sent = Utf8ToCodePage(typed, "CP1251");
  ASSERT_EQ(setup.ApplySetPassword(2, typed), std::nullopt);
  EXPECT_EQ(settings.SetPassword(3).Get(), sent.substr(0, 9));
  EXPECT_EQ(settings.SetPassword(3).Get(), "\xCF\xE0\xF0\xEE\xEB\xE0\xC4\xFA\xEB");

  ASSERT_EQ(setup.CheckOk("пётр", "пётр"), std::nullopt);  // ё is in CP1251
  ASSERT_TRUE(setup.Accept("пётр"));
  EXPECT_EQ(Reloaded().AdminPassword.Get(), Utf8ToCodePage("пётр", "CP1251"));
  EXPECT_EQ(TAdminPrompt::CheckGiven(settings.AdminPassword.Get(), "пётр", kBulgarian), std::nullopt);
  EXPECT_EQ(TAdminPrompt::CheckGiven(settings.AdminPassword.Get(), "Пётр", kBulgarian), "Incorrect Password");
}

TEST_F(AccessSetupTest, TextTheCodePageCannotHoldIsRefusedAndChangesNothing) {
  TAccessSetup swedish{settings, tableLock, kSwedish, [] { return true; }};
  ASSERT_EQ(swedish.ApplySetPassword(0, "Åke"), std::nullopt);  // Å is in CP1252
  EXPECT_EQ(settings.SetPassword(1).Get(), "\xC5ke");

  const auto refused = swedish.ApplySetPassword(0, "Иван");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(*refused, "The password cannot be used with the code table " + CodeTableName(kSwedish) +
                          ". The character U+0418 at byte 1 has no equivalent in CP1252.");
  EXPECT_EQ(settings.SetPassword(1).Get(), "\xC5ke");

  // Verification is checked first; then the new password must fit the code page.
  EXPECT_EQ(swedish.CheckOk("Иван", "Иванн"), "Bad verification!");
  EXPECT_EQ(swedish.CheckOk("Иван", "Иван"), refused);
  EXPECT_THROW(swedish.Accept("Иван"), EncodingError);
  EXPECT_EQ(settings.AdminPassword.Get(), "");
  // No stored password can be text the code page lacks: the prompt calls it wrong.
  EXPECT_EQ(TAdminPrompt::CheckGiven("", "Иван", kSwedish), "Incorrect Password");
  EXPECT_EQ(TAdminPrompt::CheckGiven("\xC5ke", "Åke", kSwedish), std::nullopt);
}

}  // namespace
}  // namespace till::hub
