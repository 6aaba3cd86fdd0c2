/*
 * Tests how program folders are derived from the executable's path. An executable inside a "bin"
 * folder that has a "share" folder beside it counts as installed: its prefix is the parent of bin,
 * data and documents go under share, and the home is the user's config folder. Any other layout
 * keeps everything beside the executable. The config folder is $XDG_CONFIG_HOME/<name>, or
 * ~/.config/<name> when that variable is unset.
 */
#include "common/program_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "support/temp_dir.h"

namespace till {
namespace {

// A prefix tree in a temporary folder and a build tree beside it.
class ProgramFilesTest : public ::testing::Test {
 protected:
  // The fixture builds three layouts: an installed prefix (usr/bin with usr/share), a build tree
  // without share, and a folder installation outside any bin folder. XDG_CONFIG_HOME points into
  // the temporary folder so the real home stays out of the results.
  void SetUp() override {
    std::filesystem::create_directories(dir / "usr/bin");
    std::filesystem::create_directories(dir / "usr/share");
    std::filesystem::create_directories(dir / "build/bin");
    std::filesystem::create_directories(dir / "opt/tillhub");
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  test::TempDir dir;
};

TEST_F(ProgramFilesTest, InstalledProgramsUseShareAndTheUsersConfigFolder) {
  const auto exe = dir / "usr/bin/tillhub";
  EXPECT_EQ(InstalledPrefix(exe), dir / "usr");
  EXPECT_EQ(DefaultProgramHome(exe, "tillhub"), dir / "config/tillhub");
  EXPECT_EQ(ProgramDataBase(exe), dir / "usr/share/tillhub/tillhub");
  EXPECT_EQ(ProgramDocBase(exe, "tillhub"), dir / "usr/share/doc/tillhub/tillhub");
}

TEST_F(ProgramFilesTest, BuildTreeAndFolderInstallationsKeepEverythingBesideTheExecutable) {
  // build/bin has no share folder beside it; /opt/tillhub is no bin folder.
  for (const auto& exe : {dir / "build/bin/tillhub", dir / "opt/tillhub/tillhub"}) {
    EXPECT_FALSE(InstalledPrefix(exe)) << exe;
    // Outside an installed prefix, the program home is the executable's own folder, not a config
    // folder.
    EXPECT_EQ(DefaultProgramHome(exe, "tillhub"), exe.parent_path()) << exe;
    EXPECT_EQ(ProgramDataBase(exe), exe.parent_path() / "tillhub") << exe;
    EXPECT_EQ(ProgramDocBase(exe, "tillhub"), exe.parent_path() / "tillhub") << exe;
  }
}

TEST_F(ProgramFilesTest, ConfigFolderFallsBackToHomeDotConfig) {
  // With XDG_CONFIG_HOME unset, the folder comes from $HOME plus ".config".
  unsetenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(UserConfigFolder("tillprog"), std::filesystem::path(home) / ".config/tillprog");
}

}  // namespace
}  // namespace till
