#include "server/shell/access_setup.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "server/shell/code_stru.h"
#include "support/temp_dir.h"

namespace till {
namespace {

class AccessSetupTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  ServerSettings settings;
  std::mutex tableLock;
  TCodeStru file{dir / "tillhub.STG", settings};
  bool lockHeldAtSave = false;
  TAccessSetup setup{settings, tableLock, [this] {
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
  struct Case { const char* pw; const char* verify; bool ok; };
  for (const Case& c : {Case{"", "", true}, Case{"abc", "abc", true}, Case{"abc", "abd", false},
                        Case{"abc", "", false}, Case{"ABC", "abc", false}}) {
    const auto error = TAccessSetup::CheckOk(c.pw, c.verify);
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

}  // namespace
}  // namespace till
