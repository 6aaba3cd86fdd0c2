// Files are replaced whole or not at all: a failure at any step leaves the old file byte for
// byte and no temporary file; a success keeps the old file's mode and a symlink's target.
#include "common/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "support/temp_dir.h"

namespace till {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

TEST(FileReplace, NewContentsKeepTheOldModeAndASymlinkStaysOne) {
  test::TempDir dir;
  const fs::path file = dir / "OPER.csv";
  test::WriteFile(file, "old contents, longer than the new ones\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ReplaceFileContents(file, "new\r\n");
  EXPECT_EQ(test::ReadFile(file), "new\r\n");
  EXPECT_EQ(ModeOf(file), 0640u);

  fs::create_symlink("OPER.csv", dir / "link.csv");
  ReplaceFileContents(dir / "link.csv", "through the link\r\n");
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(test::ReadFile(file), "through the link\r\n");

  ReplaceFileContents(dir / "secret.STG", "x", 0600);
  EXPECT_EQ(ModeOf(dir / "secret.STG"), 0600u);
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"OPER.csv", "link.csv", "secret.STG"}));
}

TEST(FileReplace, EveryFailedStepLeavesTheOldFileAndNoTemporaryOne) {
  test::TempDir dir;
  const fs::path file = dir / "PLU.csv";
  const std::string old = "\"Line\";\"Name\";\r\n\"1\";\"BREAD\";\r\n";

  // The temporary file cannot be created: a folder has its name.
  test::WriteFile(file, old);
  fs::create_directory(dir / "PLU.csv.tmp");
  try {
    ReplaceFileContents(file, "new");
    ADD_FAILURE() << "no error";
  } catch (const EFileWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + file.string() + "\": Is a directory");
  }
  EXPECT_EQ(test::ReadFile(file), old);
  fs::remove(dir / "PLU.csv.tmp");

  // The rename cannot happen: a non-empty folder stands where the file goes.
  const fs::path folder = dir / "taken.csv";
  fs::create_directory(folder);
  test::WriteFile(folder / "x", "x");
  EXPECT_THROW(ReplaceFileContents(folder, "new"), EFileWriteError);

  // A replace given up before Commit (a download that broke off) changes nothing.
  {
    FileReplacer half(file);
    half.Write("half of a download");
    EXPECT_TRUE(fs::exists(half.TempPath()));
  }
  EXPECT_EQ(test::ReadFile(file), old);
  EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"PLU.csv", "taken.csv"}));
}

TEST(FileReplace, ADiskThatFillsUpMidWriteLeavesTheOldFile) {
  test::TempDir dir;
  const fs::path file = dir / "DEP.csv";
  const std::string old(100, 'o');
  test::WriteFile(file, old);
  // In a child: a file size limit makes the write fail half-way, as a full disk would.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      ReplaceFileContents(file, std::string(1000, 'n'));
    } catch (const EFileWriteError& e) {
      _exit(std::string(e.what()) == "Cannot write file \"" + file.string() + "\": File too large" ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error raised, 2: another text";
  EXPECT_EQ(test::ReadFile(file), old);
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"DEP.csv"});
}

}  // namespace
}  // namespace till
